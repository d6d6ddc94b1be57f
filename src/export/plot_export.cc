#include "export/plot_export.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "export/block_head.h"
#include "export/csv_export.h"

namespace tamsor::xport {

namespace fs = std::filesystem;

std::optional<PictureKind> picture_kind(std::string_view path) {
  std::string ext = fs::path(std::string(path)).extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (ext == ".png") return PictureKind::png;
  if (ext == ".svg") return PictureKind::svg;
  if (ext == ".pdf") return PictureKind::pdf;
  return std::nullopt;
}

namespace {

// Whether s is well-formed UTF-8 (no overlong forms, surrogates or code
// points beyond U+10FFFF).
bool is_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned cp = 0;
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xc2 && c <= 0xdf) { n = 1; cp = c & 0x1fu; }
    else if (c >= 0xe0 && c <= 0xef) { n = 2; cp = c & 0x0fu; }
    else if (c >= 0xf0 && c <= 0xf4) { n = 3; cp = c & 0x07u; }
    else return false;
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xc0u) != 0x80u) return false;
      cp = (cp << 6) | (d & 0x3fu);
    }
    if ((n == 2 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) || (n == 3 && (cp < 0x10000 || cp > 0x10ffff)))
      return false;
    i += n + 1;
  }
  return true;
}

// A text for a gnuplot comment or single-quoted string, in UTF-8, the
// script's encoding: a title that is not UTF-8 is read as the Latin-1 of the
// mass tables and particle files it came from; control characters (C0, DEL
// and Latin-1's C1) become blanks. In a string a quote is doubled.
std::string printable(std::string_view s) {
  const bool utf8 = is_utf8(s);
  std::string out;
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || (!utf8 && c >= 0x80 && c < 0xa0)) {
      out += ' ';
    } else if (!utf8 && c >= 0x80) {
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      out += ch;
    }
  }
  return out;
}

std::string gp_string(std::string_view s) {
  std::string out = "'";
  for (char c : printable(s)) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// Runs of blanks shown as one, for titles and keys.
std::string squeezed(std::string_view s) {
  std::string out;
  for (char c : trim(s))
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

std::string without_trailing_comma(std::string s) {
  s = trim(s);
  if (!s.empty() && s.back() == ',') s.pop_back();
  return trim(s);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A particle of the title, mass number and symbol in five columns ("  1 n",
// "  7Be", "133Sn", "  0 g"), as a physicist writes it; "" for a blank token.
std::string particle_name(std::string_view token) {
  std::string t = trim(token);
  std::size_t i = 0;
  while (i < t.size() && is_digit(t[i])) ++i;
  std::string a = t.substr(0, i);
  std::string symbol = trim(t.substr(i));
  bool nuclide = !symbol.empty() && std::all_of(symbol.begin(), symbol.end(), is_letter);
  if (!nuclide) {
    std::string compact;
    for (char c : t)
      if (c != ' ') compact += c;
    return compact;
  }
  if (a == "1" && symbol == "n") return "n";
  if (a == "0" && symbol == "g") return "\xce\xb3";  // γ in UTF-8
  if (symbol == "H" && a == "1") return "p";
  if (symbol == "H" && a == "2") return "d";
  if (symbol == "H" && a == "3") return "t";
  return a + symbol;
}

std::string plot_value(const Field& f) {
  if (f.kind != Field::Kind::number) return "?";
  return f.export_text();
}

std::string number_text(double v, const char* format = "%.10g") {
  if (!std::isfinite(v)) return "?";
  char text[40];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

bool plottable(const Field& f) { return f.kind == Field::Kind::number; }

// A point gnuplot draws: a finite lab angle and kinetic energy.
bool drawable(const Point& p) { return p.lab_angle != "?" && p.energy != "?"; }
bool drawable(const DataSet& set) {
  return std::any_of(set.points.begin(), set.points.end(),
                     [](const Point& p) { return drawable(p); });
}

}  // namespace

std::string ReactionLabels::heading() const {
  return masses.empty() ? reaction : reaction + "   (" + masses + ")";
}

ReactionLabels reaction_labels(std::string_view title) {
  ReactionLabels l;
  std::size_t open = title.find('(');
  std::size_t comma = open == std::string_view::npos ? open : title.find(',', open);
  std::size_t close = comma == std::string_view::npos ? comma : title.find(')', comma);
  if (close != std::string_view::npos) {
    std::string b = particle_name(title.substr(0, open));
    std::string a = particle_name(title.substr(open + 1, comma - open - 1));
    std::string c = particle_name(title.substr(comma + 1, close - comma - 1));
    std::string d = particle_name(title.substr(close + 1, 5));
    if (!b.empty() && !a.empty() && !c.empty() && !d.empty()) {
      l.reaction = b + "(" + a + "," + c + ")" + d;
      l.masses = squeezed(without_trailing_comma(
          std::string(title.substr(std::min(title.size(), close + 6)))));
      l.c = c;
      l.d = d;
      return l;
    }
  }
  l.reaction = squeezed(without_trailing_comma(std::string(title)));
  return l;
}

PlotFiles plot_files(const std::string& picture, const std::vector<int>& numbers) {
  fs::path p(picture);
  PlotFiles f;
  f.script = fs::path(p).replace_extension(".gp").string();
  f.data = fs::path(p).replace_extension(".dat").string();
  if (numbers.size() <= 1 || picture_kind(picture) == PictureKind::pdf) {
    f.pictures.push_back(picture);
    return f;
  }
  for (int n : numbers) {
    fs::path q = p;
    q.replace_filename(p.stem().string() + "-" + std::to_string(n) + p.extension().string());
    f.pictures.push_back(q.string());
  }
  return f;
}

std::vector<ReactionPlot> build_plots(const ResultsFile& results, int only,
                                     std::vector<std::string>* left_out) {
  std::vector<std::string> titles = reactions(results);
  std::vector<ReactionPlot> plots;
  for (std::size_t k = 0; k < titles.size(); ++k) {
    ReactionPlot plot;
    plot.number = only > 0 ? only : static_cast<int>(k) + 1;
    plot.labels = reaction_labels(titles[k]);

    // Rows of each curve by particle and branch: [particle][0 forward or single, 1 backward].
    struct Gathered {
      const Block* first = nullptr;
      std::vector<const Row*> rows[2][2];
    };
    std::vector<Gathered> gathered;
    for (const Block& b : results.blocks) {
      if (b.title != titles[k] || b.rows.empty()) continue;
      const std::string key = head_key(b);
      std::size_t c = 0;
      while (c < plot.curves.size() && plot.curves[c].key != key) ++c;
      if (c == plot.curves.size()) {
        const IncidentEnergy energy = incident_energy(b);
        Curve curve;
        curve.key = key;
        curve.first_block = b.number;
        curve.energy = energy.text;
        curve.level = level_text(b);
        curve.level_record = b.level_energy.has_value();
        curve.mass_d = b.rest_energy[3].export_text();
        curve.energy_value = energy.value;
        curve.level_value = b.level_energy ? b.level_energy->value : 0.0;
        plot.curves.push_back(curve);
        gathered.push_back({&b, {}});
      }
      for (int p = 0; p < 2; ++p) {
        std::vector<Branch> branches = classify_branches(b, p == 0 ? Particle::c : Particle::d);
        for (std::size_t i = 0; i < b.rows.size(); ++i)
          gathered[c].rows[p][branches[i] == Branch::backward ? 1 : 0].push_back(&b.rows[i]);
      }
    }
    if (plot.curves.empty()) continue;

    // The particles of each curve with no point to draw.
    std::vector<std::vector<std::string>> left_out_of(plot.curves.size());
    for (std::size_t c = 0; c < plot.curves.size(); ++c) {
      Curve& curve = plot.curves[c];
      for (int p = 0; p < 2; ++p) {
        const Particle particle = p == 0 ? Particle::c : Particle::d;
        const Cone cone = cone_of(*gathered[c].first, particle);
        // The particle's own c.m. angle: that of C, or 180 degrees minus it.
        auto cm_angle = [&](const Row* r) {
          if (!plottable(r->cm_angle_c)) return HUGE_VAL;
          return p == 0 ? r->cm_angle_c.value : 180.0 - r->cm_angle_c.value;
        };
        DataSet sets[2];
        for (int branch = 0; branch < 2; ++branch) {
          std::vector<const Row*> rows = gathered[c].rows[p][branch];
          std::stable_sort(rows.begin(), rows.end(),
                           [&](const Row* a, const Row* b) { return cm_angle(a) < cm_angle(b); });
          sets[branch].particle = particle;
          sets[branch].branch = branch == 1 ? Branch::backward
                                : cone.exists && !cone.hemisphere ? Branch::forward
                                              : Branch::single;
          for (const Row* r : rows) {
            Point pt;
            if (p == 0) {
              pt = {plot_value(r->cm_angle_c), plot_value(r->lab_angle_c),
                    plot_value(r->kin_energy_c)};
            } else {
              pt = {plottable(r->cm_angle_c) ? number_text(cm_angle(r), "%.2f") : "?",
                    plot_value(r->lab_angle_d), plot_value(r->kin_energy_d)};
            }
            sets[branch].points.push_back(pt);
          }
        }
        // A branch without a row that can be drawn is left out: gnuplot finds
        // no range for it.
        const bool drawn[2] = {drawable(sets[0]), drawable(sets[1])};
        if (cone.exists && drawn[0] && drawn[1]) {
          Point edge{number_text(cone.edge_cm_angle), number_text(cone.half_angle),
                     number_text(cone.edge_kinetic_energy)};
          sets[0].points.push_back(edge);
          sets[1].points.insert(sets[1].points.begin(), edge);
        }
        for (int branch = 0; branch < 2; ++branch)
          if (drawn[branch]) curve.sets.push_back(std::move(sets[branch]));
        if (!drawn[0] && !drawn[1] && left_out != nullptr)
          left_out_of[c].push_back(p == 0 ? plot.labels.c : plot.labels.d);
      }
    }

    // Curves with no point to draw for either particle are left out, a
    // reaction with none left gets no picture.
    const std::string reaction = "reaction " + std::to_string(plot.number) + " (" +
                                 plot.labels.reaction + ")";
    std::vector<Curve> kept;
    for (std::size_t c = 0; c < plot.curves.size(); ++c) {
      Curve& curve = plot.curves[c];
      const std::string which = reaction + ", E = " + (curve.energy.empty() ? "?" : curve.energy) +
                                " MeV, Ex = " + (curve.level.empty() ? "?" : curve.level) + " MeV";
      if (curve.sets.empty()) {
        if (left_out != nullptr)
          left_out->push_back(which + ": no row with a finite lab angle and kinetic energy; "
                                      "the curve is left out of the plot");
        continue;
      }
      if (left_out != nullptr)
        for (const std::string& particle : left_out_of[c])
          left_out->push_back(which + ": no row with a finite lab angle and kinetic energy of " +
                              particle + "; left out of its panel");
      kept.push_back(std::move(curve));
    }
    plot.curves = std::move(kept);
    if (plot.curves.empty()) {
      if (left_out != nullptr)
        left_out->push_back(reaction + ": nothing finite to plot; no picture of it");
      continue;
    }

    // Keys name what changes from curve to curve.
    bool energies_vary = false, levels_vary = false;
    for (const Curve& curve : plot.curves) {
      energies_vary = energies_vary || curve.energy != plot.curves.front().energy;
      levels_vary = levels_vary || curve.level != plot.curves.front().level;
    }
    for (Curve& curve : plot.curves) {
      std::string e = "E = " + (curve.energy.empty() ? "?" : curve.energy) + " MeV";
      std::string x =
          "Ex(" + plot.labels.d + ") = " + (curve.level.empty() ? "?" : curve.level) + " MeV";
      curve.label = energies_vary == levels_vary ? e + ", " + x : energies_vary ? e : x;
    }
    // Curves whose key titles would read alike, such as a level too low for
    // the excited-state record beside the ground state: the energy, the level
    // where the head prints one, and the mass of D; what still reads alike
    // names its first block.
    auto alike = [&] {
      std::vector<bool> out;
      for (const Curve& curve : plot.curves) {
        int n = 0;
        for (const Curve& other : plot.curves) n += other.label == curve.label;
        out.push_back(n > 1);
      }
      return out;
    };
    std::vector<bool> same = alike();
    for (std::size_t c = 0; c < plot.curves.size(); ++c) {
      if (!same[c]) continue;
      Curve& curve = plot.curves[c];
      curve.label = "E = " + (curve.energy.empty() ? "?" : curve.energy) + " MeV, ";
      if (curve.level_record)
        curve.label += "Ex(" + plot.labels.d + ") = " + (curve.level.empty() ? "?" : curve.level) +
                       " MeV, ";
      curve.label += "m(" + plot.labels.d + ") = " + (curve.mass_d.empty() ? "?" : curve.mass_d) +
                     " MeV";
    }
    same = alike();
    for (std::size_t c = 0; c < plot.curves.size(); ++c)
      if (same[c])
        plot.curves[c].label += " (block " + std::to_string(plot.curves[c].first_block) + ")";
    plot.colour_scale = static_cast<int>(plot.curves.size()) > max_key_curves;
    plot.scale_by_level = !energies_vary;
    plots.push_back(std::move(plot));
  }
  return plots;
}

std::string plot_data(std::vector<ReactionPlot>& plots, const std::string& source) {
  std::ostringstream out;
  out << "# Kinematic curves from the results file " << printable(source) << "\n"
      << "# columns: c.m. angle of the particle (deg), lab angle (deg), kinetic energy (MeV),\n"
      << "#          incident lab energy to the head's digits (MeV), level energy of D (MeV);\n"
      << "#          ? = not plottable\n"
      << "# one data set per reaction, curve, particle and branch, in the order of the\n"
      << "# gnuplot index; a point at the cone edge, worked out from the block head, ends\n"
      << "# a forward branch and begins the backward one.\n";
  int index = 0;
  for (ReactionPlot& plot : plots) {
    for (Curve& curve : plot.curves) {
      for (DataSet& set : curve.sets) {
        set.index = index++;
        if (set.index > 0) out << "\n\n";
        const std::string& name = set.particle == Particle::c ? plot.labels.c : plot.labels.d;
        out << "# index " << set.index << ": " << printable(plot.labels.heading()) << " | "
            << printable(name) << " | " << printable(curve.label);
        if (set.branch != Branch::single) out << " | " << branch_name(set.branch);
        out << "\n";
        std::string energy = number_text(curve.energy_value);
        std::string level = number_text(curve.level_value);
        for (const Point& p : set.points)
          out << p.cm_angle << ' ' << p.lab_angle << ' ' << p.energy << ' ' << energy << ' '
              << level << "\n";
      }
    }
  }
  return out.str();
}

namespace {

// Colours of the curves when there are at most ten: dark and middle tones that
// read on white, told apart in grey print by their point shapes.
constexpr const char* curve_colours[] = {"#000000", "#0072b2", "#d55e00", "#009e73",
                                         "#cc79a7", "#56b4e9", "#e69f00", "#7f3c8d",
                                         "#8c564b", "#666666"};
constexpr int filled_points[] = {7, 5, 9, 13, 11, 15};
constexpr int open_points[] = {6, 4, 8, 12, 10, 14};

// Layout of one page, in pixels of a 1400 pixel wide picture.
struct Layout {
  int key_entries = 0, key_columns = 1, key_rows = 0, height = 0;
};

Layout layout_of(const ReactionPlot& plot) {
  Layout l;
  bool backward = false;
  for (const Curve& c : plot.curves)
    for (const DataSet& s : c.sets) backward = backward || s.branch == Branch::backward;
  l.key_entries = (plot.colour_scale ? 0 : static_cast<int>(plot.curves.size())) +
                  (backward ? 2 : 0);
  l.key_columns = std::clamp(l.key_entries, 1, 4);
  l.key_rows = (l.key_entries + l.key_columns - 1) / l.key_columns;
  l.height = 70 + 520 + 80 + 22 * l.key_rows + 20;
  return l;
}

}  // namespace

std::string plot_script(const std::vector<ReactionPlot>& plots, PictureKind kind,
                        const std::vector<std::string>& picture_names,
                        const std::string& data_name, const std::string& source) {
  std::ostringstream s;
  s << "# Kinematic curves from the results file " << printable(source) << ",\n"
    << "# written by tamsor-export. Restyle at will and draw again with\n"
    << "#   gnuplot " << printable(fs::path(data_name).replace_extension(".gp").string()) << "\n"
    << "# in this directory. One page per reaction: kinetic energy against lab angle of\n"
    << "# the outgoing particle C (left) and of the residual nucleus D (right). Solid\n"
    << "# lines and filled points: forward branch (or the only one); dashed lines and\n"
    << "# open points: backward branch inside the particle's cone.\n"
    << "set encoding utf8\n"
    << "set datafile missing '?'\n"
    << "set grid\n"
    << "set palette defined (0 '#440154', 0.25 '#3b528b', 0.5 '#21918c', 0.75 '#27ad81', "
       "1 '#7ad151')\n";

  int pdf_height = 0;
  for (const ReactionPlot& plot : plots) pdf_height = std::max(pdf_height, layout_of(plot).height);

  for (std::size_t page = 0; page < plots.size(); ++page) {
    const ReactionPlot& plot = plots[page];
    Layout l = layout_of(plot);
    int height = kind == PictureKind::pdf ? pdf_height : l.height;
    double point_size = 1.0;
    int title_font = 14;
    char size[64];
    s << "\n# reaction " << plot.number << ": " << printable(plot.labels.heading()) << "\n";
    switch (kind) {
      case PictureKind::png:
        std::snprintf(size, sizeof size, "1400,%d", height);
        s << "set terminal pngcairo size " << size << " noenhanced font 'sans,11'\n";
        break;
      case PictureKind::svg:
        std::snprintf(size, sizeof size, "1400,%d", height);
        s << "set terminal svg size " << size << " dynamic noenhanced font 'sans,11'\n";
        break;
      case PictureKind::pdf:
        // One terminal for all pages: setting it again would start the file anew.
        std::snprintf(size, sizeof size, "11in,%.2fin", 11.0 * height / 1400);
        if (page == 0)
          s << "set terminal pdfcairo size " << size
            << " noenhanced font 'sans,11' linewidth 0.6 dashlength 0.6\n";
        point_size = 0.6;
        title_font = 13;
        break;
    }
    if (kind != PictureKind::pdf || page == 0)
      s << "set output " << gp_string(picture_names[kind == PictureKind::pdf ? 0 : page]) << "\n";

    const double top = 1.0 - 70.0 / height;
    const double bottom = (80.0 + 22 * l.key_rows + 20) / height;
    const double right = plot.colour_scale ? 0.89 : 0.98;
    char line[256];
    std::snprintf(line, sizeof line, "margins 0.07,%.3f,%.3f,%.3f spacing 0.08,0", right, bottom,
                  top);
    s << "set multiplot layout 1,2 " << line << " title " << gp_string(plot.labels.heading())
      << " font '," << title_font << "'\n";
    if (l.key_entries > 0) {
      std::snprintf(line, sizeof line,
                    "set key at screen 0.07,%.3f left top Left reverse maxcols %d maxrows %d "
                    "width 3 samplen 4",
                    (20.0 + 22 * l.key_rows) / height, l.key_columns, l.key_rows);
      s << line << "\n";
    } else {
      s << "unset key\n";
    }
    if (plot.colour_scale) {
      s << "set cbrange [*:*]\n"
        << "set cblabel " << gp_string(plot.scale_by_level ? "level energy of " + plot.labels.d +
                                                                 " (MeV)"
                                                           : std::string("incident lab energy (MeV)"))
        << "\n";
      std::snprintf(line, sizeof line,
                    "set colorbox user origin screen 0.915,%.3f size screen 0.015,%.3f", bottom,
                    top - bottom);
      s << line << "\n";
    }

    const int colour_column = plot.scale_by_level ? 5 : 4;
    auto panel = [&](Particle particle, bool first) {
      const std::string& name = particle == Particle::c ? plot.labels.c : plot.labels.d;
      const char* role = particle == Particle::c ? "outgoing particle C" : "residual nucleus D";
      s << "set title " << gp_string(name == "C" || name == "D" ? std::string(role)
                                                               : name + " (" + role + ")")
        << "\n"
        << "set xlabel " << gp_string("lab angle of " + name + " (deg)") << "\n"
        << "set ylabel " << gp_string("kinetic energy of " + name + " (MeV)") << "\n";
      if (plot.colour_scale) s << (first ? "unset colorbox\n" : "set colorbox\n");
      // A panel without a point to draw keeps its frame, with a word why:
      // gnuplot finds no range in nothing.
      bool empty = true;
      for (const Curve& curve : plot.curves)
        for (const DataSet& set : curve.sets) empty = empty && set.particle != particle;
      if (empty)
        s << "set xrange [0:180]\nset yrange [0:1]\nset label 1 "
          << gp_string("no row with a finite lab angle and kinetic energy of " + name)
          << " at graph 0.5,0.5 center\n";
      s << "plot";
      bool any = false;
      if (empty) {
        s << " NaN notitle";
        any = true;
      }
      for (std::size_t c = 0; c < plot.curves.size(); ++c) {
        const Curve& curve = plot.curves[c];
        bool titled = false;
        // A curve drawn only in the other panel still has its key.
        const bool here = std::any_of(curve.sets.begin(), curve.sets.end(),
                                      [&](const DataSet& d) { return d.particle == particle; });
        if (first && !plot.colour_scale && !here) {
          s << (any ? ", \\\n     " : " ") << "keyentry with linespoints lc rgb '"
            << curve_colours[c % 10] << "' dt 1 pt " << filled_points[c % 6] << " lw 1.5 ps "
            << number_text(point_size, "%.1f") << " title " << gp_string(curve.label);
          any = true;
        }
        for (const DataSet& set : curve.sets) {
          if (set.particle != particle) continue;
          const bool back = set.branch == Branch::backward;
          const int n = static_cast<int>(set.points.size());
          const int every = n > 25 ? (n + 11) / 12 : 1;
          s << (any ? ", \\\n     " : " ") << gp_string(data_name) << " index " << set.index;
          // On a colour scale the curves lie close together: lines alone.
          if (plot.colour_scale) {
            s << " using 2:3:" << colour_column << " with lines lc palette dt " << (back ? 2 : 1)
              << " lw 1.5";
          } else {
            const int point = back ? open_points[c % 6] : filled_points[c % 6];
            s << " using 2:3 with linespoints lc rgb '" << curve_colours[c % 10] << "' dt "
              << (back ? 2 : 1) << " pt " << point
              << " pi " << every << " lw 1.5 ps " << number_text(point_size, "%.1f");
          }
          if (first && !plot.colour_scale && !titled) {
            s << " title " << gp_string(curve.label);
            titled = true;
          } else {
            s << " notitle";
          }
          any = true;
        }
      }
      if (first && l.key_entries > static_cast<int>(plot.colour_scale ? 0 : plot.curves.size())) {
        s << ", \\\n     keyentry with lines lc rgb '#000000' dt 1 lw 1.5 title 'forward branch'"
          << ", \\\n     keyentry with lines lc rgb '#000000' dt 2 lw 1.5 title 'backward branch'";
      }
      if (!any) s << " NaN notitle";
      s << "\n";
      if (empty) s << "unset label 1\nset autoscale x\nset autoscale y\n";
    };
    panel(Particle::c, true);
    s << "unset key\n";
    panel(Particle::d, false);
    s << "unset multiplot\n";
    if (kind != PictureKind::pdf) s << "set output\n";
  }
  if (kind == PictureKind::pdf) s << "set output\n";
  return s.str();
}

namespace {

// What gnuplot said on its standard error, kept up to this many bytes; the
// rest is read and dropped so that gnuplot never waits on a full pipe.
constexpr std::size_t kept_messages = std::size_t{1} << 16;

// gnuplot's note that an autoscaled axis held a single value and was widened
// around it ("Warning: empty x range [30.5:30.5], adjusting to [30.195:30.805]"):
// a curve of one point, or of one angle, drawn whole. It is the only word of
// a clean gnuplot, and no sign of lost data.
bool widened_axis(std::string_view line) {
  return line.rfind("Warning: empty ", 0) == 0 && line.find(" range [") != std::string_view::npos &&
         line.find("], adjusting to [") != std::string_view::npos;
}

// The line of gnuplot's messages that tells what went wrong: the first that
// names a warning or an error, else the first that is neither gnuplot's echo
// of the script line ("gnuplot> plot ...") nor the caret under it, else the
// first that is not blank; "" when gnuplot said nothing but notes of widened
// axes.
std::string complaint_line(std::string_view messages) {
  std::string first, first_told;
  std::size_t at = 0;
  while (at < messages.size()) {
    std::size_t end = messages.find('\n', at);
    if (end == std::string_view::npos) end = messages.size();
    std::string line = trim(printable(messages.substr(at, end - at)));
    at = end + 1;
    if (line.empty() || widened_axis(line)) continue;
    std::string lower = line;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower.find("warning") != std::string::npos || lower.find("error") != std::string::npos)
      return line;
    if (first.empty()) first = line;
    const bool echo =
        line.rfind("gnuplot>", 0) == 0 || line.find_first_not_of('^') == std::string::npos;
    if (first_told.empty() && !echo) first_told = line;
  }
  return first_told.empty() ? first : first_told;
}

}  // namespace

bool run_gnuplot(const std::string& dir, const std::string& script, const std::string& script_name,
                 std::string& error) {
  // gnuplot reads its script as UTF-8 ("set encoding utf8"): in a locale of
  // another character set (C, POSIX) it warns on that line for its degree
  // sign. The character type is therefore UTF-8 whatever the caller's locale,
  // which also keeps the pictures the same from one user to the next.
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) environment.emplace_back(*e);
  environment.emplace_back("LC_ALL=C.UTF-8");
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Three pipes: the script in, gnuplot's messages out, and the errno of a
  // failed exec (closed unread by a successful one).
  int report[2], input[2], messages[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("cannot start gnuplot: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(input, O_CLOEXEC) != 0) {
    error = std::string("cannot start gnuplot: ") + std::strerror(errno);
    for (int fd : {report[0], report[1]}) close(fd);
    return false;
  }
  if (pipe2(messages, O_CLOEXEC) != 0) {
    error = std::string("cannot start gnuplot: ") + std::strerror(errno);
    for (int fd : {report[0], report[1], input[0], input[1]}) close(fd);
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    error = std::string("cannot start gnuplot: ") + std::strerror(errno);
    for (int fd : {report[0], report[1], input[0], input[1], messages[0], messages[1]}) close(fd);
    return false;
  }
  if (pid == 0) {
    int e = 0;
    if (chdir(dir.c_str()) != 0 || dup2(input[0], 0) < 0 || dup2(messages[1], 2) < 0) {
      e = errno;
    } else {
      char* argv[] = {const_cast<char*>("gnuplot"), nullptr};
      execvpe("gnuplot", argv, envp.data());
      e = errno;
    }
    ssize_t ignored = write(report[1], &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  close(input[0]);
  close(messages[1]);
  // The script goes in while gnuplot's messages come out, each as the other
  // pipe allows: gnuplot blocked on a full message pipe would never read the
  // rest of its script. A gnuplot that stops reading (it failed, or never
  // started) ends the pipe, and its status tells why.
  struct sigaction ignore_pipe {}, old_pipe {};
  ignore_pipe.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore_pipe, &old_pipe);
  fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK);
  const char* data = script.data();
  std::size_t left = script.size();
  int to_gnuplot = input[1], from_gnuplot = messages[0];
  if (left == 0) {
    close(to_gnuplot);
    to_gnuplot = -1;
  }
  std::string said;
  int messages_errno = 0;
  while (to_gnuplot >= 0 || from_gnuplot >= 0) {
    pollfd fds[2] = {{to_gnuplot, POLLOUT, 0}, {from_gnuplot, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      messages_errno = errno;
      break;
    }
    if (to_gnuplot >= 0 && fds[0].revents != 0) {
      ssize_t k = write(to_gnuplot, data, left);
      if (k > 0) {
        data += k;
        left -= static_cast<std::size_t>(k);
      }
      if (left == 0 || (k < 0 && errno != EINTR && errno != EAGAIN)) {
        close(to_gnuplot);
        to_gnuplot = -1;
      }
    }
    if (from_gnuplot >= 0 && fds[1].revents != 0) {
      char buffer[4096];
      ssize_t k = read(from_gnuplot, buffer, sizeof buffer);
      if (k > 0) {
        const std::size_t room = kept_messages - std::min(kept_messages, said.size());
        said.append(buffer, std::min(static_cast<std::size_t>(k), room));
      } else if (k == 0 || (errno != EINTR && errno != EAGAIN)) {
        if (k < 0) messages_errno = errno;
        close(from_gnuplot);
        from_gnuplot = -1;
      }
    }
  }
  if (to_gnuplot >= 0) close(to_gnuplot);
  if (from_gnuplot >= 0) close(from_gnuplot);
  sigaction(SIGPIPE, &old_pipe, nullptr);
  int child_errno = 0;
  ssize_t got;
  do {
    got = read(report[0], &child_errno, sizeof child_errno);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::string("cannot wait for gnuplot: ") + std::strerror(errno);
      return false;
    }
  }
  if (got == static_cast<ssize_t>(sizeof child_errno)) {
    if (child_errno == ENOENT)
      error = "gnuplot was not found on the PATH (Debian package gnuplot-nox)";
    else
      error = std::string("cannot start gnuplot: ") + std::strerror(child_errno);
    return false;
  }
  // Any word from gnuplot is a failure: a data file it could not open is a
  // warning after which it draws the picture without those curves and ends
  // with status 0, and a font it could not load leaves a picture other than
  // the one the script asks for. A clean run says nothing but notes of
  // widened axes.
  const std::string line = complaint_line(said);
  const std::string quoted = line.empty() ? "" : ": " + line;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && left == 0 && line.empty() &&
      messages_errno == 0)
    return true;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && left != 0)
    error = "gnuplot did not read all of its script " + script_name + quoted;
  else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !line.empty())
    error = "gnuplot reported a problem with its script " + script_name + quoted;
  else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    error = "cannot read what gnuplot said on its script " + script_name + ": " +
            std::strerror(messages_errno);
  else if (WIFEXITED(status))
    error = "gnuplot failed with exit status " + std::to_string(WEXITSTATUS(status)) +
            " on its script " + script_name + quoted;
  else
    error = "gnuplot was ended by signal " + std::to_string(WTERMSIG(status)) +
            " on its script " + script_name + quoted;
  return false;
}

namespace {

// The CRC of PNG chunks (ISO 3309, the polynomial 0xedb88320, reflected).
std::uint32_t png_crc(std::string_view bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

std::uint32_t big_endian(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// A PNG file is whole when its chunks, each with a right CRC, run from the
// signature to an IEND chunk that ends the file: a piece lost anywhere breaks
// the walk.
std::string png_problem(std::string_view f) {
  if (f.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8))
    return "the picture does not begin as a PNG file";
  std::size_t at = 8;
  while (at + 12 <= f.size()) {
    const std::uint32_t length = big_endian(f, at);
    if (length > f.size() - at - 12) break;
    const std::string_view type_and_data = f.substr(at + 4, 4 + length);
    if (png_crc(type_and_data) != big_endian(f, at + 8 + length))
      return "the picture is damaged: the CRC of its chunk at byte " + std::to_string(at) +
             " does not match";
    at += 12 + length;
    if (type_and_data.substr(0, 4) == "IEND")
      return at == f.size() ? "" : "the picture has bytes after its IEND chunk";
  }
  return "the picture is cut short: it does not end with the IEND chunk of a PNG file";
}

// Line ends and blanks after the last mark of a text format.
std::string_view without_trailing_space(std::string_view t) {
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.remove_suffix(1);
  return t;
}

bool ends_with(std::string_view t, std::string_view end) {
  return t.size() >= end.size() && t.substr(t.size() - end.size()) == end;
}

// A PDF file is whole when it ends with %%EOF and the offset after its last
// startxref points at its cross-reference table (or stream): a piece lost
// before it moves the table away from that offset.
std::string pdf_problem(std::string_view f) {
  if (f.substr(0, 5) != "%PDF-") return "the picture does not begin as a PDF file";
  const std::string_view t = without_trailing_space(f);
  if (!ends_with(t, "%%EOF")) return "the picture is cut short: it does not end with %%EOF";
  const std::size_t key = t.rfind("startxref");
  std::size_t offset = 0;
  bool digits = false;
  if (key != std::string_view::npos) {
    std::size_t i = key + 9;
    while (i < t.size() && (t[i] == '\r' || t[i] == '\n' || t[i] == ' ')) ++i;
    for (; i < t.size() && is_digit(t[i]) && offset < f.size(); ++i) {
      offset = offset * 10 + static_cast<std::size_t>(t[i] - '0');
      digits = true;
    }
  }
  if (!digits || offset >= f.size() ||
      !(f.substr(offset, 4) == "xref" || is_digit(f[offset])))
    return "the picture is damaged: its cross-reference table is not where it says";
  return "";
}

}  // namespace

namespace {

// The whole file through read(2), so that a failing device is a reason and not
// an exception; false with errno set when the file cannot be opened or read.
bool read_whole(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t k = ::read(fd, buffer, sizeof buffer);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) {
      const int e = errno;
      ::close(fd);
      errno = e;
      return false;
    }
    if (k == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(k));
  }
  ::close(fd);
  return true;
}

}  // namespace

std::string picture_problem(PictureKind kind, const std::string& path) {
  std::string f;
  if (!read_whole(path, f))
    return std::string("cannot read back the picture: ") + std::strerror(errno);
  if (f.empty()) return "the picture is empty: nothing was drawn into it";
  switch (kind) {
    case PictureKind::png:
      return png_problem(f);
    case PictureKind::svg: {
      if (f.compare(0, 5, "<?xml") != 0 && f.compare(0, 4, "<svg") != 0)
        return "the picture does not begin as an SVG file";
      if (!ends_with(without_trailing_space(f), "</svg>"))
        return "the picture is cut short: it does not end with </svg>";
      return "";
    }
    case PictureKind::pdf:
      return pdf_problem(f);
  }
  return "";
}

std::vector<OutputTarget*> PlotTargets::all() {
  std::vector<OutputTarget*> v{&data, &script};
  for (OutputTarget& p : pictures) v.push_back(&p);
  return v;
}

bool open_plot_targets(const PlotFiles& files, const std::vector<RunInput>& inputs,
                       PlotTargets& targets, OutputError& error) {
  targets = PlotTargets{};
  targets.data = open_output(files.data, inputs, error, TargetKinds::replaced_whole);
  if (error) return false;
  targets.script = open_output(files.script, inputs, error, TargetKinds::replaced_whole);
  if (error) return false;
  for (const std::string& p : files.pictures) {
    targets.pictures.push_back(open_output(p, inputs, error, TargetKinds::replaced_whole));
    if (error) return false;
  }
  return true;
}

bool draw_plot(std::vector<ReactionPlot> plots, const PlotFiles& files, PlotTargets& targets,
               const std::string& source, std::string& error) {
  std::optional<PictureKind> kind = picture_kind(files.pictures.front());
  if (!kind) {
    error = "a plot file ends in .png, .svg or .pdf: '" + files.pictures.front() + "'";
    return false;
  }
  if (plots.empty()) {
    error = "'" + source + "' has no result rows to plot";
    return false;
  }
  auto base = [](const std::string& p) { return fs::path(p).filename().string(); };
  auto absolute = [](const std::string& p) { return fs::absolute(p).string(); };
  std::string data = plot_data(plots, source);
  // The kept script names the files as they are called after the commit;
  // gnuplot draws now by the same script into the temporary names.
  std::vector<std::string> picture_names, drawn_names;
  for (const std::string& p : files.pictures) picture_names.push_back(base(p));
  for (OutputTarget& t : targets.pictures) drawn_names.push_back(absolute(t.writing_path()));
  std::string script_name = base(files.script);
  std::string script = plot_script(plots, *kind, picture_names, base(files.data), source);
  std::string drawn = plot_script(plots, *kind, drawn_names, absolute(targets.data.writing_path()), source);
  OutputError e;
  targets.data.stream() << data;
  if (!targets.data.flush(e)) {
    error = e.message;
    return false;
  }
  targets.script.stream() << script;
  if (!targets.script.flush(e)) {
    error = e.message;
    return false;
  }
  std::string dir = fs::path(targets.data.writing_path()).parent_path().string();
  if (dir.empty()) dir = ".";
  if (!run_gnuplot(dir, drawn, script_name, error)) return false;
  for (std::size_t i = 0; i < files.pictures.size(); ++i) {
    std::string problem = picture_problem(*kind, targets.pictures[i].writing_path());
    if (!problem.empty()) {
      // gnuplot may end without a word when its picture could not be
      // written; a full disk is the usual reason.
      struct statvfs disk;
      if (statvfs(dir.c_str(), &disk) == 0 && disk.f_bavail == 0)
        problem += "; the disk is full (" + std::string(std::strerror(ENOSPC)) + ")";
      error = "cannot write '" + files.pictures[i] + "': " + problem;
      return false;
    }
  }
  return true;
}

bool make_plot(std::vector<ReactionPlot> plots, const PlotFiles& files, const std::string& source,
               std::string& error) {
  PlotTargets targets;
  OutputError e;
  if (!open_plot_targets(files, {}, targets, e)) {
    error = e.message;
    return false;
  }
  if (!draw_plot(std::move(plots), files, targets, source, error)) return false;
  if (!commit_outputs(targets.all(), e)) {
    error = e.message;
    return false;
  }
  return true;
}

}  // namespace tamsor::xport
