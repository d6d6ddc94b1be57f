"""What the module's tests share: the tamsor-calc built beside the module
(TAMSOR_CALC, set by scripts/test.sh) and the shipped tables of the source
tree. A test that needs tamsor-calc fails without it, so that it cannot pass
by not running."""
import os

import pytest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
TABLE_2012 = os.path.join(SOURCE, "data", "mass12.dat")
TABLE_2020 = os.path.join(SOURCE, "data", "mass_1.mas20.txt")


@pytest.fixture(scope="session")
def calc():
    path = os.environ.get("TAMSOR_CALC", "")
    if not (path and os.access(path, os.X_OK)):
        pytest.fail("TAMSOR_CALC must name the tamsor-calc of this build (scripts/test.sh sets it)")
    return path
