"""The charge states of Reaction.kinematics as tamsor-calc takes them: one
state or a list for C and for D (a rigidity column each), and the beam's."""
import numpy as _np


def _state(name, q):
    if isinstance(q, (bool, _np.bool_)) or not isinstance(q, (int, _np.integer)):
        raise TypeError(f"{name}: a charge state (a whole number of e) or a list of them, not {type(q).__name__}")
    return int(q)


def states(name, q):
    """(one state or None, the states of a list of more than one) of charge_c
    or charge_d: None takes the particle's Z, a number or a list of one state
    the one column brho_c, a longer list a column brho_c_q<state> per state."""
    if q is None:
        return None, []
    if isinstance(q, (str, bytes)):
        raise TypeError(f"{name}: a charge state (a whole number of e) or a list of them, not {type(q).__name__}")
    if isinstance(q, _np.ndarray) and q.ndim == 0:
        q = q.item()
    try:
        listed = list(q)
    except TypeError:
        return _state(name, q), []
    if not listed:
        raise ValueError(f"{name}: an empty list names no charge state")
    listed = [_state(name, s) for s in listed]
    return (listed[0], []) if len(listed) == 1 else (None, listed)


def beam(q):
    """(asked, state) of charge_a: None no rigidity of the beam; "full" the
    beam fully stripped (its Z); a number that charge state."""
    if q is None:
        return False, None
    if isinstance(q, str):
        if q != "full":
            raise ValueError(f"charge_a: a charge state (a whole number of e) or \"full\", not {q!r}")
        return True, None
    if isinstance(q, (bool, _np.bool_)) or not isinstance(q, (int, _np.integer)):
        raise TypeError(f"charge_a: a charge state (a whole number of e) or \"full\", not {type(q).__name__}")
    return True, int(q)
