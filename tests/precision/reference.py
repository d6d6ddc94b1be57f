"""Two-body kinematics B(A,C)D in closed form at 50 significant digits.

The yardstick of the precision study: every quantity tamsor-calc writes for a block (one level
and energy), a row (one angle and solution) and a measured point (missing mass), computed from
four-momentum conservation with mpmath on the very doubles the program used.

Frame: the target B at rest, the beam A along z. With E_A = T + m_A and p_A = sqrt(T (T + 2 m_A)),
s = m_A^2 + m_B^2 + 2 E_A m_B and W = sqrt(s); the c.m. moves with beta = p_A / (E_A + m_B) and
gamma = (E_A + m_B) / W. The c.m. momentum of a pair of masses m1, m2 is sqrt(lambda(s, m1^2,
m2^2)) / (2 W), lambda the Kallen function, and the c.m. energy of m1 is (s + m1^2 - m2^2) / (2 W).

A laboratory direction of C (or D) is solved without c.m. angles: the lab momentum p along the
direction cos(theta) = c must boost back to the c.m. energy E*, gamma (E - beta p c) = E*, which
is the quadratic gamma (1 - beta^2 c^2) p^2 - 2 E* beta c p - (E*^2 - gamma^2 m^2 (1 - beta^2
c^2)) / gamma = 0; its positive roots are the solutions (two inside a forward cone, the larger
momentum the forward branch). The c.m. angle then follows from the boosted components, the
other particle from the lab momentum balance, and the Jacobian dOmega_lab/dOmega_cm =
d cos(theta_lab) / d cos(theta*) from differentiating the boost:
J = (gamma p* q^2 + P p*^2 c*) / N^3, P = gamma (p* c* + beta E*), q = p* sin(theta*),
N = sqrt(P^2 + q^2) the lab momentum.

All functions take mpf inputs and return dicts of mpf (None where a quantity does not exist).
"""

from mpmath import mp, mpf, sqrt, atan2, asin, acos, cos, sin, pi

mp.dps = 50

DEG = pi / 180
# Below this fraction of the momentum scale a momentum counts as zero (the rounding level of the
# 50-digit arithmetic): a particle at rest, or a spurious root of the direction quadratic.
ZERO = mpf(10) ** -40


def deg(x):
    return x / DEG


def frame(m_a, m_b, m_c, m_d, t):
    """The block quantities and the c.m. parameters for rest energies m_* (levels included)
    and the beam kinetic energy t."""
    e_a = t + m_a
    p_a = sqrt(t * (t + 2 * m_a))
    e_tot = e_a + m_b
    s = m_a * m_a + m_b * m_b + 2 * e_a * m_b
    w = sqrt(s)
    beta = p_a / e_tot
    gamma = e_tot / w
    f = {"e_a": e_a, "p_a": p_a, "e_tot": e_tot, "s": s, "w": w, "beta": beta, "gamma": gamma,
         "m_a": m_a, "m_b": m_b, "m_c": m_c, "m_d": m_d}
    q = m_a + m_b - m_c - m_d
    v = {"q_value": q, "momentum": p_a, "cm.total_energy": w, "cm.beta": beta,
         "cm.gamma": gamma, "cm.s": s}
    v["threshold"] = None if q >= 0 else (
        ((m_c + m_d) * (m_c + m_d) - (m_a + m_b) * (m_a + m_b)) / (2 * m_b))
    v["cm.a_energy"] = (s + m_a * m_a - m_b * m_b) / (2 * w)
    v["cm.b_energy"] = (s + m_b * m_b - m_a * m_a) / (2 * w)
    v["cm.ab_momentum"] = p_a * m_b / w
    lam = (s - (m_c + m_d) * (m_c + m_d)) * (s - (m_c - m_d) * (m_c - m_d))
    f["open"] = lam >= 0
    if not f["open"]:
        return f, v
    p_star = sqrt(lam) / (2 * w)
    e_c = (s + m_c * m_c - m_d * m_d) / (2 * w)
    e_d = (s + m_d * m_d - m_c * m_c) / (2 * w)
    f.update(p_star=p_star, e_c_star=e_c, e_d_star=e_d)
    v.update({"cm.c_energy": e_c, "cm.d_energy": e_d, "cm.cd_momentum": p_star})
    for x, m, e in (("c", m_c, e_c), ("d", m_d, e_d)):
        v[f"cm.{x}_beta"] = p_star / e
        v[f"cm.{x}_gamma"] = e / m if m > 0 else None
        v[f"cm.{x}_beta_gamma"] = p_star / m if m > 0 else None
        cone_of(f, v, x, m, e)
    return f, v


def cone_of(f, v, x, m, e_star):
    """Cone of particle x: forward when the c.m. outruns the particle's c.m. velocity, a
    hemisphere when the two are equal (half angle 90, edge at c.m. 180)."""
    beta, p_star = f["beta"], f["p_star"]
    # g = beta_cm / beta*_x, compared as beta_cm E* against p*.
    lhs, rhs = beta * e_star, p_star
    scale = abs(lhs) + abs(rhs)
    if m == 0 or lhs < rhs * (1 - ZERO) or scale == 0:
        kind = "none"
    elif lhs <= rhs * (1 + ZERO):
        kind = "hemisphere"
    else:
        kind = "forward"
    f[f"cone_{x}"] = kind
    v[f"cone_{x}.kind"] = kind
    if kind == "hemisphere":
        v[f"cone_{x}.half_angle"] = mpf(90)
        v[f"cone_{x}.edge_cm_angle"] = mpf(180)
    elif kind == "forward":
        # sin(theta_max) = (beta* gamma*) / (beta gamma) = p* W / (m p_A); cos(theta*_edge) = -1/g.
        v[f"cone_{x}.half_angle"] = deg(asin(p_star * f["w"] / (m * f["p_a"])))
        v[f"cone_{x}.edge_cm_angle"] = deg(acos(-p_star / (beta * e_star)))


def lab_solutions(f, x, theta_deg):
    """Lab momenta of particle x (c or d) at lab angle theta: {label: p}, the labels forward
    and backward inside a forward cone, single otherwise."""
    m = f["m_" + x]
    e_star = f[f"e_{x}_star"]
    beta, gamma = f["beta"], f["gamma"]
    c = cos(theta_deg * DEG)
    k = 1 - beta * beta * c * c
    # E*^2 - gamma^2 m^2 = p*^2 - (m gamma beta)^2, factored: exact where p* = m gamma beta
    # (a hemisphere), so that the discriminant keeps its digits near 90 deg.
    mgb = m * f["p_a"] / f["w"]
    a0 = (f["p_star"] - mgb) * (f["p_star"] + mgb)
    if f[f"cone_{x}"] == "hemisphere":
        a0 = mpf(0)  # p* = m gamma beta exactly: what is left is the rounding of 50 digits
    disc = a0 + gamma * gamma * m * m * beta * beta * c * c
    scale = e_star + f["p_a"]
    if disc < 0:
        return {}
    r = sqrt(disc)
    b = e_star * beta * c
    # The root without cancellation first, the other from the product -a0 / (gamma^2 k).
    big = (b + r) / (gamma * k) if b >= 0 else (b - r) / (gamma * k)
    other = -a0 / (gamma * gamma * k * big) if big != 0 else mpf(0)
    roots = []
    for p in sorted((big, other), reverse=True):
        if p <= ZERO * scale:
            continue
        e = sqrt(p * p + m * m)
        # The squared equation also holds for E -> -E: keep the roots that boost back to E*.
        if abs(gamma * (e - beta * p * c) - e_star) <= ZERO * scale * 10 ** 5:
            roots.append(p)
    if len(roots) == 2:
        return {"forward": roots[0], "backward": roots[1]}
    if len(roots) == 1:
        return {"single": roots[0]}
    return {}


def jacobian(f, p_star, e_star, c_star):
    """d cos(theta_lab) / d cos(theta*) of a particle with c.m. momentum p*, energy E* and
    c.m. angle cosine c*, and its fair size: the same with every term taken positive."""
    gamma, beta = f["gamma"], f["beta"]
    q2 = p_star * p_star * (1 - c_star * c_star)
    big_p = gamma * (p_star * c_star + beta * e_star)
    n = sqrt(big_p * big_p + q2)
    if n <= ZERO * (e_star + f["p_a"]):
        return None, None
    n3 = n * n * n
    return ((gamma * p_star * q2 + big_p * p_star * p_star * c_star) / n3,
            (gamma * p_star * q2 + abs(big_p) * p_star * p_star * abs(c_star)) / n3)


def row_from_cm(f, theta_c_star_deg):
    """Every row quantity from the c.m. angle of C; also the fair sizes of the Jacobians."""
    gamma, beta = f["gamma"], f["beta"]
    p_star = f["p_star"]
    th = theta_c_star_deg * DEG
    c_star, s_star = cos(th), sin(th)
    r, size = {}, {}
    for x, sign in (("c", 1), ("d", -1)):
        m, e_star = f["m_" + x], f[f"e_{x}_star"]
        p_par = gamma * (sign * p_star * c_star + beta * e_star)
        p_perp = p_star * s_star
        p = sqrt(p_par * p_par + p_perp * p_perp)
        e = gamma * (e_star + beta * sign * p_star * c_star)
        scale = e_star + f["p_a"]
        r[f"momentum_{x}"] = p
        r[f"kinetic_{x}"] = p * p / (e + m)
        r[f"beta_{x}"] = p / e
        r[f"lab_angle_{x}"] = deg(atan2(abs(p_perp), p_par)) if p > ZERO * scale else None
        r[f"cm_angle_{x}"] = theta_c_star_deg if x == "c" else 180 - theta_c_star_deg
        r[f"jacobian_{x}"], size[f"jacobian_{x}"] = jacobian(f, p_star, e_star, sign * c_star)
    return r, size


def cm_angle_from_lab(f, x, theta_deg, p):
    """The c.m. angle of x (deg) from its lab momentum p at lab angle theta."""
    m = f["m_" + x]
    th = theta_deg * DEG
    e = sqrt(p * p + m * m)
    return deg(atan2(abs(p * sin(th)), f["gamma"] * (p * cos(th) - f["beta"] * e)))


def rows(f, mode, angle):
    """{label: (row values, Jacobian sizes)} for an angle of kind mode (lab C, c.m. C, lab D).
    The label is the branch of the detected particle (of C for c.m. angles)."""
    if not f["open"]:
        return {}
    if mode == "cm":
        return {"cm": row_from_cm(f, angle)}
    x = "c" if mode == "lab_c" else "d"
    out = {}
    for label, p in lab_solutions(f, x, angle).items():
        th_star = cm_angle_from_lab(f, x, angle, p)
        th_c_star = th_star if x == "c" else 180 - th_star
        r, size = row_from_cm(f, th_c_star)
        # The detected particle's own values straight from its lab solution.
        m = f["m_" + x]
        e = sqrt(p * p + m * m)
        r[f"momentum_{x}"] = p
        r[f"kinetic_{x}"] = p * p / (e + m)
        r[f"beta_{x}"] = p / e
        r[f"lab_angle_{x}"] = angle
        out[label] = (r, size)
    return out


def missing_mass(m_a, m_b, m_c, m_d, t, theta_deg, t_c):
    """Ex of D from the lab angle and kinetic energy of C: M_D^2 = (E_A + m_B - E_C)^2 -
    |p_A - p_C|^2, Ex = M_D - m_D; the c.m. angle of C and the sensitivities dEx/dT_C and
    dEx/dtheta (per degree). None where no D exists (Ex < 0 is returned: below the ground state). Also the fair size of dEx/dT_C."""
    e_a = t + m_a
    p_a = sqrt(t * (t + 2 * m_a))
    e_tot = e_a + m_b
    e_c = t_c + m_c
    p_c = sqrt(t_c * (t_c + 2 * m_c))
    th = theta_deg * DEG
    c = cos(th)
    e_d = e_tot - e_c
    p_d2 = p_a * p_a + p_c * p_c - 2 * p_a * p_c * c
    m2 = e_d * e_d - p_d2
    if e_d <= 0 or m2 <= 0:
        return None, None
    big_m = sqrt(m2)  # below m_D the point lies below the ground state: Ex < 0 is kept
    w = sqrt(e_tot * e_tot - p_a * p_a)
    gamma, beta = e_tot / w, p_a / e_tot
    r = {"excitation_d": big_m - m_d, "invariant_mass_d": big_m,
         "cm_angle_c": deg(atan2(p_c * sin(th), gamma * (p_c * c - beta * e_c)))}
    size = {}
    if p_c > 0:
        dpc = e_c / p_c
        r["dex_dt_c"] = (-2 * e_d - 2 * e_c + 2 * p_a * c * dpc) / (2 * big_m)
        size["dex_dt_c"] = (abs(e_d) + e_c + p_a * abs(c) * dpc) / big_m
    r["dex_dtheta_c"] = -p_a * p_c * sin(th) * DEG / big_m
    return r, size
