# Kinematic curves from the results file tamsout.txt,
# written by tamsor-export. Restyle at will and draw again with
#   gnuplot li7pn.gp
# in this directory. One page per reaction: kinetic energy against lab angle of
# the outgoing particle C (left) and of the residual nucleus D (right). Solid
# lines and filled points: forward branch (or the only one); dashed lines and
# open points: backward branch inside the particle's cone.
set encoding utf8
set datafile missing '?'
set grid
set palette defined (0 '#440154', 0.25 '#3b528b', 0.5 '#21918c', 0.75 '#27ad81', 1 '#7ad151')

# reaction 1: 7Li(p,n)7Be   (2012 nuclear masses)
set terminal pngcairo size 1400,712 noenhanced font 'sans,11'
set output 'li7pn.png'
set multiplot layout 1,2 margins 0.07,0.980,0.171,0.902 spacing 0.08,0 title '7Li(p,n)7Be   (2012 nuclear masses)' font ',14'
set key at screen 0.07,0.059 left top Left reverse maxcols 4 maxrows 1 width 3 samplen 4
set title 'n (outgoing particle C)'
set xlabel 'lab angle of n (deg)'
set ylabel 'kinetic energy of n (MeV)'
plot 'li7pn.dat' index 0 using 2:3 with linespoints lc rgb '#000000' dt 1 pt 7 pi 1 lw 1.5 ps 1.0 title 'E = 1.9000 MeV', \
     'li7pn.dat' index 1 using 2:3 with linespoints lc rgb '#000000' dt 2 pt 6 pi 1 lw 1.5 ps 1.0 notitle, \
     'li7pn.dat' index 4 using 2:3 with linespoints lc rgb '#0072b2' dt 1 pt 5 pi 1 lw 1.5 ps 1.0 title 'E = 2.0000 MeV', \
     keyentry with lines lc rgb '#000000' dt 1 lw 1.5 title 'forward branch', \
     keyentry with lines lc rgb '#000000' dt 2 lw 1.5 title 'backward branch'
unset key
set title '7Be (residual nucleus D)'
set xlabel 'lab angle of 7Be (deg)'
set ylabel 'kinetic energy of 7Be (MeV)'
plot 'li7pn.dat' index 2 using 2:3 with linespoints lc rgb '#000000' dt 1 pt 7 pi 1 lw 1.5 ps 1.0 notitle, \
     'li7pn.dat' index 3 using 2:3 with linespoints lc rgb '#000000' dt 2 pt 6 pi 1 lw 1.5 ps 1.0 notitle, \
     'li7pn.dat' index 5 using 2:3 with linespoints lc rgb '#0072b2' dt 1 pt 5 pi 1 lw 1.5 ps 1.0 notitle, \
     'li7pn.dat' index 6 using 2:3 with linespoints lc rgb '#0072b2' dt 2 pt 4 pi 1 lw 1.5 ps 1.0 notitle
unset multiplot
set output
