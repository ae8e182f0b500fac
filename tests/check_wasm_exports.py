"""nubo.wasm exports exactly the table's functions, and its memory, and imports nothing.

    python3 check_wasm_exports.py nubo.wasm NAME...

It reads the module with the same reader that wrote its exports
(cmake/wasm_exports.py).
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake"))
from wasm_exports import EXPORTS, FUNCTION, exports, sections  # noqa: E402

IMPORTS = 2  # the import section's id


def main(module, *names):
    data = open(module, "rb").read()
    declared = sorted(names)
    present = {section_id: (start, end) for section_id, _, start, end in sections(data)}
    exported = list(exports(data, *present[EXPORTS])) if EXPORTS in present else []
    functions = sorted(name for name, kind, _ in exported if kind == FUNCTION)
    others = sorted(name for name, kind, _ in exported if kind != FUNCTION)
    status = 0
    if functions != declared:
        print("exported functions differ from the table's:", sorted(set(functions) ^ set(declared)))
        status = 1
    if others != ["memory"]:
        print("exports beside the functions, other than the memory:", others)
        status = 1
    if IMPORTS in present:
        print("the module imports")
        status = 1
    print("%s: %d functions and its memory exported, nothing imported, %d bytes" % (module, len(functions), len(data)))
    return status


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
