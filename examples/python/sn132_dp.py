#!/usr/bin/env python3
"""132Sn(d,p)133Sn at 10 MeV/u, worked with the Python module tamsor.

A notebook-style walk through the kinematics of a one-neutron transfer in
inverse kinematics (a 132Sn beam on a deuterated target) and back: the
kinematic curves of the proton for three levels of 133Sn, then an
excitation-energy spectrum reconstructed from measured (angle, energy) pairs
by the missing mass.

The three levels, 0, 0.85 and 1.56 MeV, stand as examples of states of 133Sn;
the "measured" pairs are made here from the kinematics themselves, smeared by
a Gaussian of stated width with a fixed seed, so the picture is the same at
every run.

Run it with the interpreter the module is installed into, for example
    MPLBACKEND=Agg /usr/bin/python3 examples/python/sn132_dp.py [PICTURE.png]
(default picture: docs/sn132_dp.png beside this repository's README).
"""

# %% The reaction, the beam and the levels
import os
import sys

import matplotlib

if not os.environ.get("DISPLAY") and "MPLBACKEND" not in os.environ:
    matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import tamsor

reaction = tamsor.Reaction("2H(132Sn,p)133Sn")   # inverse kinematics: 132Sn on the deuteron at rest
beam_energy = 10.0 * 132                         # 10 MeV per nucleon of 132Sn, in MeV
levels = np.array([0.0, 0.85, 1.56])             # example levels of 133Sn (MeV)

print(f"Q = {reaction.q_value():.4f} MeV, beam {beam_energy:.0f} MeV")
cone = reaction.cone(beam_energy)
print(f"cone of the proton: {cone['kind_c']}; 133Sn within {cone['half_angle_d']:.3f} deg")

# %% Kinematic curves: every c.m. angle gives the proton's and the recoil's lab angle and energy.
# The proton moves faster in the c.m. system than the c.m. system itself, so it reaches every lab
# angle once (one branch, "single"); the heavy recoil is held in a forward cone, and each of its lab
# angles belongs to two c.m. angles: the forward and the backward branch.
curves = reaction.kinematics(beam_energy, cm=np.linspace(0.0, 180.0, 721), level=levels)

# %% Synthetic measurement: protons at backward lab angles (a silicon barrel from 95 to 170 deg),
# emitted evenly in the solid angle of the c.m. system, with the counts of the three levels in the
# ratio 3 : 2 : 1. The detector smears the lab angle by a Gaussian of 0.5 deg and the kinetic energy
# by one of 60 keV (standard deviations).
rng = np.random.default_rng(133)
counts = np.array([3000, 2000, 1000])
sigma_angle, sigma_energy = 0.5, 0.060           # deg, MeV
true_angle = np.degrees(np.arccos(rng.uniform(np.cos(np.radians(170.0)), np.cos(np.radians(95.0)),
                                              counts.sum())))
true_level = np.repeat(levels, counts)
true_energy = np.empty_like(true_angle)
for level in levels:
    pick = true_level == level
    rows = reaction.kinematics(beam_energy, lab=true_angle[pick], level=level)
    assert rows["kinetic_c"].size == pick.sum()  # one solution per angle: the rows follow the angles
    true_energy[pick] = rows["kinetic_c"]
measured_angle = true_angle + rng.normal(0.0, sigma_angle, true_angle.size)
measured_energy = true_energy + rng.normal(0.0, sigma_energy, true_angle.size)

# %% Missing mass: the excitation energy of 133Sn from each measured pair.
points = reaction.missing_mass(beam_energy, measured_angle, measured_energy)
ex = points["excitation_d"]
reached = np.isfinite(ex)
print(f"{reached.sum()} of {ex.size} points reconstructed")
for level in levels:
    near = reached & (np.abs(ex - level) < 0.35)
    print(f"  Ex near {level:.2f} MeV: mean {ex[near].mean():.3f} MeV, sigma {ex[near].std():.3f} MeV")

# %% The picture
fig, (ax_p, ax_d, ax_ex) = plt.subplots(1, 3, figsize=(15, 4.6))
colours = ("tab:blue", "tab:orange", "tab:green")
for level, colour in zip(levels, colours):
    mine = curves["level_d"] == level
    ax_p.plot(curves["lab_angle_c"][mine], curves["kinetic_c"][mine], color=colour,
              label=f"Ex(133Sn) = {level:.2f} MeV")
    for branch, style in (("forward", "-"), ("backward", "--")):
        part = mine & (curves["branch_d"] == branch)
        ax_d.plot(curves["lab_angle_d"][part], curves["kinetic_d"][part], style, color=colour,
                  label=f"{level:.2f} MeV, {branch}")
ax_p.scatter(measured_angle[::10], measured_energy[::10], s=2, color="grey",
             label="synthetic points (1 in 10)")
ax_p.set(xlabel="lab angle of p (deg)", ylabel="kinetic energy of p (MeV)", yscale="log",
         title="proton: one branch per level")
ax_p.legend(fontsize=8)
ax_d.set(xlabel="lab angle of 133Sn (deg)", ylabel="kinetic energy of 133Sn (MeV)",
         title="133Sn: forward (solid) and backward (dashed) branch")
ax_d.legend(fontsize=7)
ax_ex.hist(ex[reached], bins=np.arange(-1.0, 2.6, 0.025), color="tab:purple")
for level in levels:
    ax_ex.axvline(level, color="black", linewidth=0.6, linestyle=":")
ax_ex.set(xlabel="excitation energy of 133Sn (MeV)", ylabel="counts per 25 keV",
          title=f"missing mass: {sigma_angle} deg, {sigma_energy * 1000:.0f} keV smearing")
fig.suptitle("2H(132Sn,p)133Sn at 10 MeV/u (1320 MeV)")
fig.tight_layout()

here = os.path.dirname(os.path.abspath(__file__))
picture = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "docs", "sn132_dp.png")
fig.savefig(picture, dpi=90)
print(f"picture: {os.path.normpath(picture)}")
