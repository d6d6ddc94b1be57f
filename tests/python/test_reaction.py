"""The module's own behaviour: its errors and their messages, the array path's
shapes, the physics of a known reaction."""
import os
from fractions import Fraction

import numpy as np
import pytest

import tamsor
from conftest import TABLE_2012


@pytest.fixture(scope="module")
def li7pn():
    return tamsor.Reaction("7Li(p,n)7Be")


def test_li7pn_threshold_is_that_of_its_masses(li7pn):
    """Q from the rest energies, the threshold -Q (m_A + m_B + m_C + m_D) / (2 m_B),
    here in exact arithmetic on the module's own masses; and the values of the
    literature, Q = -1.644 MeV, threshold 1.881 MeV."""
    a, b, c, d = (Fraction(x) for x in li7pn.masses)
    q = (b + a) - (d + c)
    assert abs(Fraction(li7pn.q_value()) - q) < Fraction(1, 10**11)
    assert abs(Fraction(li7pn.threshold()) - (-q * (a + b + c + d) / (2 * b))) < Fraction(1, 10**11)
    assert round(li7pn.q_value(), 3) == -1.644 and round(li7pn.threshold(), 3) == 1.881
    # An excitation of D lowers Q by its energy; an exothermic channel has no threshold.
    assert li7pn.q_value(0.429) == pytest.approx(li7pn.q_value() - 0.429, abs=1e-9)
    assert tamsor.Reaction("7Li(p,a)").threshold() == 0.0


def test_masses_in_u_and_mev_agree_nuclear_and_atomic():
    nuclear = tamsor.Reaction("12C(d,p)13C")
    atomic = tamsor.Reaction("12C(d,p)13C", atomic=True)
    for r in (nuclear, atomic):
        assert tuple(r.masses) == pytest.approx([u * r.mev_per_u for u in r.mass_u], rel=1e-15)
    # Atomic masses carry the electrons: Z m_e less their binding (0.511 MeV each).
    extra = [x - y for x, y in zip(atomic.masses, nuclear.masses)]
    assert extra == pytest.approx([0.511, 6 * 0.511, 0.511, 6 * 0.511], abs=2e-3)
    assert tamsor.Reaction("12C(d,p)", ame2020=True).mev_per_u == tamsor.ame2020_mev_per_u
    assert nuclear.mev_per_u == tamsor.standard_mev_per_u


@pytest.mark.parametrize("args,kwargs,error,words", [
    (("7Li(p,n",), {}, ValueError, "the reaction '7Li(p,n' is not written B(A,C)D"),
    (("7Li(p,x)",), {}, ValueError, "unknown particle 'x' in 7Li(p,x); did you mean p?"),
    (("7Li(p,a)5He",), {}, ValueError, "does not conserve the mass number A"),
    (("250Og(p,n)",), {}, ValueError, "it would have Z = 119 and A = 250"),
    (("Lambda(p,p)Lambda",), {}, ValueError, "the target of Lambda(p,p)Lambda must be a nucleus at rest"),
    (("1H(p,g)",), {}, LookupError, "has no 2He (Z = 2, A = 2); it has He from A = 3 to 10"),
    (("7Li(p,n)",), {"table": "/nonexistent/mass12.dat"}, OSError,
     "cannot read '/nonexistent/mass12.dat': No such file or directory"),
    (("7Li(p,n)",), {"table": os.path.dirname(TABLE_2012)}, OSError, "it is a folder"),
    (("7Li(p,n)",), {"table": __file__}, ValueError, "does not read as one"),
    (("7Li(p,n)",), {"table": TABLE_2012, "ame2020": True}, ValueError,
     "either a table file or ame2020=True"),
    ((7,), {}, TypeError, "notation: a text"),
])
def test_refusals_say_what_is_wrong(args, kwargs, error, words):
    with pytest.raises(error) as refused:
        tamsor.Reaction(*args, **kwargs)
    assert type(refused.value) is error  # not a broader or narrower kind
    assert words in str(refused.value)


def test_a_table_named_by_a_path_object(tmp_path):
    link = tmp_path / "table.dat"
    link.symlink_to(TABLE_2012)
    assert tamsor.Reaction("7Li(p,n)", table=link).q_value() == tamsor.Reaction("7Li(p,n)").q_value()


@pytest.mark.parametrize("level,error,words", [
    (-1.0, ValueError, "an excitation energy must not be negative (-1)"),
    (float("nan"), ValueError, "must be a finite number (nan)"),
    (float("inf"), ValueError, "must be a finite number (inf)"),
    ([0.0, 1.0, -2.5], ValueError, "level at flat index 2: an excitation energy must not be negative (-2.5)"),
    (np.array([[0.0, np.nan]]), ValueError, "level at flat index 1: an excitation energy must be a finite number"),
    (["a"], ValueError, "do not make an array of numbers"),
    ("1.0", TypeError, "not str"),
    (None, TypeError, "not NoneType"),
])
@pytest.mark.parametrize("method", ["q_value", "threshold"])
def test_levels_that_are_none(li7pn, method, level, error, words):
    with pytest.raises(error) as refused:
        getattr(li7pn, method)(level)
    assert words in str(refused.value)


@pytest.mark.parametrize("levels,shape", [
    ([0.0, 0.429, 4.57], (3,)),
    ((0, 1, 2), (3,)),                               # integers, a tuple
    (np.zeros((2, 3)), (2, 3)),
    (np.arange(24.0).reshape(2, 3, 4)[:, ::2, 1], (2, 2)),  # not contiguous
    (np.arange(5, dtype=np.int32), (5,)),
    (np.array([], dtype=float), (0,)),
    (np.array(0.5), ()),                             # 0-d stays an array
])
@pytest.mark.parametrize("method", ["q_value", "threshold"])
def test_array_of_levels_keeps_its_shape(li7pn, method, levels, shape):
    f = getattr(li7pn, method)
    got = f(levels)
    assert isinstance(got, np.ndarray) and got.dtype == np.float64 and got.shape == shape
    flat = np.asarray(levels, dtype=float).ravel()
    assert got.ravel().tolist() == [f(float(x)) for x in flat]


@pytest.mark.parametrize("level", [0, 0.0, np.float64(1.5), np.int64(2)])
def test_one_level_gives_a_float(li7pn, level):
    assert type(li7pn.q_value(level)) is float and type(li7pn.threshold(level)) is float


def test_version_and_repr():
    assert tamsor.__version__.count(".") == 2
    assert repr(tamsor.Reaction("7Li(p,n)", atomic=True)) == "tamsor.Reaction('7Li(p,n)7Be', atomic=True)"
