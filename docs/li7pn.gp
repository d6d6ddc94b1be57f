# Kinematic curves from the results file tamsout.txt,
# written by tamsor-export. Restyle at will and draw again with
#   gnuplot li7pn.gp
# in this directory. Solid lines: forward (or single) solutions; dashed lines:
# backward solutions inside the forward cone.
set terminal pngcairo size 1400,700 noenhanced font 'sans,11'
set output 'li7pn.png'
set datafile missing '?'
set grid
set key at screen 0.07,0.143 left top Left reverse maxrows 3 width 2
set multiplot layout 1,2 margins 0.07,0.98,0.243,0.88 spacing 0.08,0 title '7Li( 1H , 1 n) 7Be 2012 nuclear masses,' font ',13'
set title 'outgoing particle C'
set xlabel 'lab angle of C (deg)'
set ylabel 'kinetic energy of C (MeV)'
plot 'li7pn.dat' index 0 using 2:3 with linespoints lc 1 dt 1 pt 7 lw 1.5 ps 1.2 title 'E = 1.9000 MeV, Ex(D) = 0 MeV, forward', \
     'li7pn.dat' index 1 using 2:3 with linespoints lc 1 dt 2 pt 6 lw 1.5 ps 1.2 title 'E = 1.9000 MeV, Ex(D) = 0 MeV, backward', \
     'li7pn.dat' index 2 using 2:3 with linespoints lc 2 dt 1 pt 7 lw 1.5 ps 1.2 title 'E = 2.0000 MeV, Ex(D) = 0 MeV'
unset key
set title 'residual nucleus D'
set xlabel 'lab angle of D (deg)'
set ylabel 'kinetic energy of D (MeV)'
plot 'li7pn.dat' index 0 using 4:5 with linespoints lc 1 dt 1 pt 7 lw 1.5 ps 1.2 title 'E = 1.9000 MeV, Ex(D) = 0 MeV, forward', \
     'li7pn.dat' index 1 using 4:5 with linespoints lc 1 dt 2 pt 6 lw 1.5 ps 1.2 title 'E = 1.9000 MeV, Ex(D) = 0 MeV, backward', \
     'li7pn.dat' index 2 using 4:5 with linespoints lc 2 dt 1 pt 7 lw 1.5 ps 1.2 title 'E = 2.0000 MeV, Ex(D) = 0 MeV'
unset multiplot
set output
