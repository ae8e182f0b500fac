"""The README's Python example; the tests run it."""
import nubo

print(nubo.eval_expr("2*(3+4)"))               # 14.0
print(nubo.solve_poly_eq("x^2 - 5x + 6 = 0"))  # (3.0, 2.0)
print(nubo.stat_1var([1, 2, 3, 4]).mean)       # 2.5
try:
    nubo.eval_expr("(2")
except ValueError as error:
    print(error)  # eval_expr('(2'): ')' expected to close a '(': at the end, offset 2
