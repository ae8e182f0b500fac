// The README's JavaScript example; the package's tests run it.
import { evalExpr, gcd, logBase, solvePolyEq } from "nubo";

console.log(evalExpr("2*(3+4) - 1.5e3/2"));    // -736
console.log(gcd(2n ** 62n, 6n));               // 2n
console.log(solvePolyEq("x^2 - 5x + 6 = 0"));  // [ 3, 2 ]
try {
  logBase(10, 0);
} catch (error) {
  console.log(error.message);  // logBase(10, 0): the base is not positive or is 1, or x is not positive
}
