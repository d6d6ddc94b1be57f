#!/usr/bin/env python3
"""d(30Mg,p)31Mg at 10 MeV/u in 0.5 mg/cm2 of CD2, with the target: the
protons' energy at the detector against their lab angle with and without the
target, and the parts of the excitation-energy resolution sigma(Ex).

The stopping powers are SRIM-2013 tables of 30Mg, 1H and 31Mg in CD2 (0.90
g/cm3) and of 1H in silicon, as an experiment keeps them beside its sort code
(the folder ../shared/data/stopping beside this repository, or the one named
by the second argument or TAMSOR_STOPPING_TABLES). The reaction happens in the
middle of the target; the protons then cross the rest of it and a 0.5 um dead
layer of silicon in front of the detector. The widths are standard
deviations: the beam's energy spread 0.1 %, its divergence 0.2 deg, the
detector's angular resolution 0.5 deg and energy resolution 30 keV.

    MPLBACKEND=Agg /usr/bin/python3 examples/python/mg30_dp_target.py [PICTURE.png [TABLES]]
(default picture: docs/mg30_dp_target.png beside this repository's README).
"""

# %% The tables, the target and the reaction
import os
import sys

import matplotlib

if not os.environ.get("DISPLAY") and "MPLBACKEND" not in os.environ:
    matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import tamsor

here = os.path.dirname(os.path.abspath(__file__))
repo = os.path.normpath(os.path.join(here, "..", ".."))
folder = (sys.argv[2] if len(sys.argv) > 2 else os.environ.get("TAMSOR_STOPPING_TABLES")
          or os.path.join(repo, "..", "shared", "data", "stopping"))
table = lambda name: tamsor.StoppingTable(os.path.join(folder, name))  # noqa: E731

target = tamsor.Target(
    "CD2", "0.5mg/cm2", depth="middle",
    stopping_a=table("srim2013_30Mg_in_CD2.txt"),   # the beam
    stopping_c=table("srim2013_1H_in_CD2.txt"),     # the protons
    stopping_d=table("srim2013_31Mg_in_CD2.txt"),   # the recoils
    layers_c=[tamsor.Layer("Si", "0.5um", table("srim2013_1H_in_Si.txt"))])
reaction = tamsor.Reaction("2H(30Mg,p)31Mg")
beam = 10.0 * 30                                   # MeV at the target's entrance
angles = np.arange(95.0, 175.1, 2.5)               # lab angles of the protons (deg)

# %% The protons at the detector, and without any matter at all
inside = reaction.kinematics(beam, lab=angles, target=target)
bare = reaction.kinematics(beam, lab=angles)
print(f"beam {beam:.0f} MeV at the entrance, {inside.energy_at_reaction[0]:.3f} MeV in the middle")
for a in (100.0, 130.0, 160.0):
    i = int(np.flatnonzero(inside.lab_angle_c == a)[0])
    print(f"  {a:5.1f} deg: T_p {bare.kinetic_c[i]:.4f} MeV without the target, {inside.kinetic_c[i]:.4f} at the "
          f"reaction, {inside.kinetic_c_detector[i]:.4f} at the detector (loss {inside.loss_c[i] * 1000:.1f} keV, "
          f"straggling {inside.straggling_c[i] * 1000:.1f} keV, {inside.straggling_by_c[i]})")

# %% The resolution budget
budget = reaction.resolution(beam, angles, target, beam_spread="0.1%", divergence=0.2, angle_resolution=0.5,
                             energy_resolution=0.030)
terms = [("sigma_beam_spread", "beam energy spread 0.1 %"), ("sigma_divergence", "beam divergence 0.2 deg"),
         ("sigma_angle_resolution", "detector angle 0.5 deg"), ("sigma_energy_resolution", "detector energy 30 keV"),
         ("sigma_thickness", "target thickness (depth)"), ("sigma_beam_straggling", "beam straggling"),
         ("sigma_c_straggling", "proton straggling")]
print("sigma(Ex) in keV:   " + "  ".join(k.replace("sigma_", "") for k, _ in terms) + "  total  FWHM")
for a in (100.0, 130.0, 160.0):
    i = int(np.flatnonzero(budget.lab_angle_c == a)[0])
    print(f"  {a:5.1f} deg: " + "  ".join(f"{budget[k][i] * 1000:.1f}" for k, _ in terms) +
          f"  {budget.sigma_ex[i] * 1000:.1f}  {budget.fwhm_ex[i] * 1000:.1f}")

# %% The picture
fig, (left, right) = plt.subplots(1, 2, figsize=(11, 4.5))
left.plot(bare.lab_angle_c, bare.kinetic_c, "k--", label="no target")
left.plot(inside.lab_angle_c, inside.kinetic_c_detector, "C0-",
          label="at the detector: 0.5 mg/cm$^2$ CD$_2$ (from the middle)\n+ 0.5 µm Si dead layer")
left.set(xlabel="lab angle of the proton (deg)", ylabel="proton kinetic energy (MeV)",
         title="d($^{30}$Mg,p)$^{31}$Mg at 10 MeV/u, ground state")
left.legend(fontsize=8)
for k, label in terms:
    right.plot(budget.lab_angle_c, budget[k] * 1000, label=label)
right.plot(budget.lab_angle_c, budget.sigma_ex * 1000, "k-", lw=2, label="total sigma(Ex)")
right.set(xlabel="lab angle of the proton (deg)", ylabel="sigma(Ex) (keV)",
          title="excitation-energy resolution budget (sigmas)")
right.set_ylim(bottom=0)
right.legend(fontsize=7, ncol=2)
fig.tight_layout()
picture = sys.argv[1] if len(sys.argv) > 1 else os.path.join(repo, "docs", "mg30_dp_target.png")
fig.savefig(picture, dpi=110)
print(f"picture: {picture}")
