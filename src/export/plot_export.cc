#include "export/plot_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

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

PlotFiles plot_files(const std::string& picture) {
  fs::path p(picture);
  PlotFiles f;
  f.picture = picture;
  f.script = fs::path(p).replace_extension(".gp").string();
  f.data = fs::path(p).replace_extension(".dat").string();
  return f;
}

namespace {

// A text for a gnuplot comment or single-quoted string: control characters
// become blanks; in a string a quote is doubled.
std::string printable(std::string_view s) {
  std::string out;
  for (char c : s) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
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

// Runs of blanks shown as one, for titles and keys.
std::string squeezed(std::string_view s) {
  std::string out;
  for (char c : s)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

std::string plot_value(const Field& f) {
  if (f.kind != Field::Kind::number) return "?";
  return f.export_text();
}

double sort_key(const Field& f) { return std::isnan(f.value) ? HUGE_VAL : f.value; }

std::vector<std::string> distinct_titles(const ResultsFile& results) {
  std::vector<std::string> titles;
  for (const Block& b : results.blocks)
    if (!b.rows.empty() && std::find(titles.begin(), titles.end(), b.title) == titles.end())
      titles.push_back(b.title);
  return titles;
}

}  // namespace

std::string plot_data(const ResultsFile& results, const std::string& source,
                      std::vector<DataSet>& sets) {
  // One curve per reaction, level and energy, in the order of first appearance;
  // blocks of the same curve (a second angle set) are joined.
  struct Curve {
    std::string title, level, energy;
    std::vector<const Row*> rows[2];  // forward or single, backward
  };
  std::vector<Curve> curves;
  for (const Block& b : results.blocks) {
    if (b.rows.empty()) continue;
    std::string level = level_text(b), energy = b.lab_energy.export_text();
    auto it = std::find_if(curves.begin(), curves.end(), [&](const Curve& c) {
      return c.title == b.title && c.level == level && c.energy == energy;
    });
    if (it == curves.end()) {
      curves.push_back({b.title, level, energy, {}});
      it = curves.end() - 1;
    }
    std::vector<Branch> branches = classify_branches(b);
    for (std::size_t i = 0; i < b.rows.size(); ++i)
      it->rows[branches[i] == Branch::backward ? 1 : 0].push_back(&b.rows[i]);
  }

  std::vector<std::string> titles = distinct_titles(results);
  std::ostringstream out;
  out << "# Kinematic curves from the results file " << printable(source) << "\n"
      << "# columns: c.m. angle of C (deg), lab angle of C (deg), kinetic energy of C (MeV),\n"
      << "#          lab angle of D (deg), kinetic energy of D (MeV); ? = not plottable\n"
      << "# one data set per curve and branch, in the order of the gnuplot index\n";
  sets.clear();
  for (std::size_t c = 0; c < curves.size(); ++c) {
    Curve& curve = curves[c];
    bool has_backward = !curve.rows[1].empty();
    for (int branch = 0; branch < 2; ++branch) {
      std::vector<const Row*>& rows = curve.rows[branch];
      if (rows.empty()) continue;
      std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
        return sort_key(a->cm_angle_c) < sort_key(b->cm_angle_c);
      });
      DataSet set;
      set.curve = static_cast<int>(c) + 1;
      set.backward = branch == 1;
      std::string level = curve.level.empty() ? "?" : curve.level;
      std::string energy = curve.energy.empty() ? "?" : curve.energy;
      set.label = "E = " + energy + " MeV, Ex(D) = " + level + " MeV";
      if (has_backward) set.label += branch == 1 ? ", backward" : ", forward";
      if (titles.size() > 1) {
        std::size_t k = std::find(titles.begin(), titles.end(), curve.title) - titles.begin();
        set.label = "[" + std::to_string(k + 1) + "] " + set.label;
      }
      if (!sets.empty()) out << "\n\n";
      out << "# index " << sets.size() << ": " << printable(squeezed(curve.title)) << " | "
          << set.label << "\n";
      for (const Row* r : rows)
        out << plot_value(r->cm_angle_c) << ' ' << plot_value(r->lab_angle_c) << ' '
            << plot_value(r->kin_energy_c) << ' ' << plot_value(r->lab_angle_d) << ' '
            << plot_value(r->kin_energy_d) << "\n";
      sets.push_back(std::move(set));
    }
  }
  return out.str();
}

std::string plot_script(const ResultsFile& results, const std::vector<DataSet>& sets,
                        PictureKind kind, const std::string& picture_name,
                        const std::string& data_name, const std::string& source) {
  std::vector<std::string> titles = distinct_titles(results);
  // One line per reaction: single-quoted pieces joined by a double-quoted "\n".
  std::string title;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (i > 0) title += ".\"\\n\".";
    std::string t = squeezed(titles[i]);
    if (titles.size() > 1) t = "[" + std::to_string(i + 1) + "] " + t;
    title += gp_string(t);
  }
  if (title.empty()) title = "''";

  std::ostringstream s;
  s << "# Kinematic curves from the results file " << printable(source) << ",\n"
    << "# written by tamsor-export. Restyle at will and draw again with\n"
    << "#   gnuplot " << printable(fs::path(picture_name).replace_extension(".gp").string())
    << "\n"
    << "# in this directory. Solid lines: forward (or single) solutions; dashed lines:\n"
    << "# backward solutions inside the forward cone.\n";
  // One key for both panels, under them, in up to three columns; the picture
  // grows with its rows so that the panels keep their size.
  const int n = static_cast<int>(sets.size());
  const int key_columns = n <= 4 ? 1 : (n <= 16 ? 2 : 3);
  const int key_rows = (n + key_columns - 1) / key_columns;
  const int height = 640 + 20 * key_rows;  // in 1/1400 of the width
  const double bottom = (110.0 + 20 * key_rows) / height;
  const double key_top = (40.0 + 20 * key_rows) / height;
  char size[64];
  const char* point_size = "1.2";
  int title_font = 13;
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
      std::snprintf(size, sizeof size, "11in,%.2fin", 11.0 * height / 1400);
      s << "set terminal pdfcairo size " << size
        << " noenhanced font 'sans,13' linewidth 0.6 dashlength 0.6\n";
      point_size = "0.7";
      title_font = 15;
      break;
  }
  char layout[160];
  std::snprintf(layout, sizeof layout, "margins 0.07,0.98,%.3f,0.88 spacing 0.08,0", bottom);
  char key[160];
  std::snprintf(key, sizeof key,
                "set key at screen 0.07,%.3f left top Left reverse maxrows %d width 2", key_top,
                key_rows);
  s << "set output " << gp_string(picture_name) << "\n"
    << "set datafile missing '?'\n"
    << "set grid\n"
    << key << "\n"
    << "set multiplot layout 1,2 " << layout << " title " << title << " font '," << title_font
    << "'\n";

  // Colour by curve; after eight curves the colours repeat with another
  // point shape. Forward (or single) solutions filled and solid, backward ones
  // open and dashed.
  static constexpr int filled[] = {7, 5, 9, 11, 13};
  static constexpr int open[] = {6, 4, 8, 10, 12};
  auto panel = [&](const char* particle, const char* heading, int x, int y) {
    s << "set title '" << heading << "'\n"
      << "set xlabel 'lab angle of " << particle << " (deg)'\n"
      << "set ylabel 'kinetic energy of " << particle << " (MeV)'\n"
      << "plot";
    for (std::size_t i = 0; i < sets.size(); ++i) {
      const DataSet& d = sets[i];
      int shape = ((d.curve - 1) / 8) % 5;
      s << (i == 0 ? " " : ", \\\n     ") << gp_string(data_name) << " index " << i
        << " using " << x << ':' << y << " with linespoints lc " << d.curve
        << (d.backward ? " dt 2 pt " : " dt 1 pt ") << (d.backward ? open : filled)[shape]
        << " lw 1.5 ps " << point_size << " title " << gp_string(d.label);
    }
    s << "\n";
  };
  panel("C", "outgoing particle C", 2, 3);
  s << "unset key\n";
  panel("D", "residual nucleus D", 4, 5);
  s << "unset multiplot\n"
    << "set output\n";
  return s.str();
}

bool run_gnuplot(const std::string& dir, const std::string& script_name, std::string& error) {
  // The script is named with a leading "./" so that no file name can be taken
  // for an option.
  std::string script_arg = "./" + script_name;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("cannot start gnuplot: ") + std::strerror(errno);
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    error = std::string("cannot start gnuplot: ") + std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (pid == 0) {
    int e = 0;
    if (chdir(dir.c_str()) != 0) {
      e = errno;
    } else {
      int null_in = open("/dev/null", O_RDONLY);
      if (null_in >= 0) {
        dup2(null_in, 0);
        close(null_in);
      }
      char* argv[] = {const_cast<char*>("gnuplot"), script_arg.data(), nullptr};
      execvp("gnuplot", argv);
      e = errno;
    }
    ssize_t ignored = write(report[1], &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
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
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (WIFEXITED(status))
    error = "gnuplot failed with exit status " + std::to_string(WEXITSTATUS(status)) +
            " on its script " + script_name;
  else
    error = "gnuplot was ended by signal " + std::to_string(WTERMSIG(status)) +
            " on its script " + script_name;
  return false;
}

namespace {

bool write_file(const std::string& path, const std::string& text, std::string& error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f << text;
  if (f) f.close();
  if (!f) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool make_plot(const ResultsFile& results, const std::string& picture, const std::string& source,
               std::string& error) {
  std::optional<PictureKind> kind = picture_kind(picture);
  if (!kind) {
    error = "a plot file ends in .png, .svg or .pdf: '" + picture + "'";
    return false;
  }
  PlotFiles files = plot_files(picture);
  std::vector<DataSet> sets;
  std::string data = plot_data(results, source, sets);
  if (sets.empty()) {
    error = "'" + source + "' has no result rows to plot";
    return false;
  }
  std::string picture_name = fs::path(files.picture).filename().string();
  std::string script_name = fs::path(files.script).filename().string();
  std::string data_name = fs::path(files.data).filename().string();
  std::string script = plot_script(results, sets, *kind, picture_name, data_name, source);
  if (!write_file(files.data, data, error) || !write_file(files.script, script, error))
    return false;
  std::string dir = fs::path(files.picture).parent_path().string();
  if (dir.empty()) dir = ".";
  if (!run_gnuplot(dir, script_name, error)) return false;
  struct stat st;
  if (stat(files.picture.c_str(), &st) != 0 || st.st_size == 0) {
    error = "gnuplot left no picture in '" + files.picture + "'";
    return false;
  }
  return true;
}

}  // namespace tamsor::xport
