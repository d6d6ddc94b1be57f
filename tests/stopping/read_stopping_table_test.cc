// The one entry point: the format told from the content, files that are no
// tables at all, and the robustness of every reader against cut and damaged
// bytes (run under the sanitizers: a table or an error, never a crash).

#include "stopping/read_stopping_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace tamsor::stopping {
namespace {

const std::string shared = std::string(TAMSOR_STOPPING_TABLES) + "/";
const std::string fixtures = std::string(TAMSOR_FIXTURES) + "/stopping/";

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

#if TAMSOR_HAVE_STOPPING_TABLES  // the real tables beside the clone
TEST(ReadStoppingTable, TellsEachShippedFormatFromItsContent) {
  const struct {
    const char* file;
    TableFormat format;
  } cases[] = {
      {"srim2013_1H_in_CD2.txt", TableFormat::srim},
      {"srim2013_2H_in_CD2_headerAtEnd.SRIM", TableFormat::srim},
      {"srmodule2012_Xe_in_SiC.txt", TableFormat::srim},
      {"lise_68Ni_in_CD2.LISE", TableFormat::lise},
      {"g4table_proton_in_CD2.G4table", TableFormat::geant4},
      {"plain2col_proton_in_D2gas.dat", TableFormat::plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(format_of(bytes_of(shared + c.file)), c.format);
  }
  EXPECT_FALSE(format_of("Energy loss of protons\nsee the plot\n"));
}
#endif

TEST(ReadStoppingTable, FilesThatAreNoTablesAreRefusedByName) {
  // The AppleDouble file macOS leaves beside a table ("._name.txt"): binary.
  const std::string apple = fixtures + "._srim_he_in_ni.txt";
  const TableResult got = read_stopping_table(apple, {});
  ASSERT_TRUE(std::holds_alternative<TableError>(got));
  EXPECT_EQ(std::get<TableError>(got).message(),
            apple + ":1: not a text file: byte 0x00 at offset 0 (a binary file, not a stopping "
                    "table)");

  const std::string missing = fixtures + "no_such_table.txt";
  EXPECT_EQ(std::get<TableError>(read_stopping_table(missing, {})).message(),
            missing + ": cannot be opened");
  EXPECT_EQ(std::get<TableError>(read_stopping_table(fixtures, {})).message(),
            fixtures + ": is a folder, not a file");
  EXPECT_EQ(std::get<TableError>(parse_stopping_table("", "empty", {})).message(),
            "empty: not a stopping table of a format known here (SRIM, LISE++, Geant4-style or "
            "two columns of numbers)");
}

TEST(ReadStoppingTable, AFormatGivenInTheOptionsIsTheOneRead) {
  // A SRIM file read as a plain table fails on its first line, instead of
  // being taken for SRIM.
  TableOptions o;
  o.format = TableFormat::plain;
  o.ion = TableIon{2, 4.003};
  const TableResult got = read_stopping_table(fixtures + "srim_he_in_ni.txt", o);
  ASSERT_TRUE(std::holds_alternative<TableError>(got));
  EXPECT_EQ(std::get<TableError>(got).line, 1);
}

// Every prefix of every real table and fixture (cut at each line end and in
// the middle of lines), and copies with bytes changed at random, through the
// reader: each gives a table or an error. Options are given so that the
// LISE++, Geant4 and plain readers get past what they require.
TEST(ReadStoppingTable, CutAndDamagedFilesGiveATableOrAnErrorNeverACrash) {
  TableOptions options;
  options.ion = TableIon{1, 1.007276466621};
  options.stopping_unit = StoppingUnit::mev_per_micron;
  options.energy_unit = EnergyUnit::mev;
  options.density_g_cm3 = 1.06;
  std::vector<std::string> files;
  std::vector<std::string> folders{fixtures};
  if (TAMSOR_HAVE_STOPPING_TABLES) folders.push_back(shared);
  for (const auto& folder : folders)
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() != ".md") files.push_back(entry.path().string());
  ASSERT_GE(files.size(), TAMSOR_HAVE_STOPPING_TABLES ? 20u : 5u);

  std::mt19937_64 random(20261230);
  std::size_t tables = 0, errors = 0;
  auto feed = [&](const std::string& bytes, const std::string& name) {
    TableOptions o = options;
    // SRIM states its own ion and units; the options' would contradict them.
    if (format_of(bytes) == TableFormat::srim) o = TableOptions{};
    const TableResult got = parse_stopping_table(bytes, name, o);
    if (const auto* t = std::get_if<StoppingTable>(&got)) {
      ++tables;
      ASSERT_FALSE(t->rows.empty()) << name;
      for (std::size_t k = 1; k < t->rows.size(); ++k)
        ASSERT_LT(t->rows[k - 1].energy_mev, t->rows[k].energy_mev) << name;
    } else {
      ++errors;
      ASSERT_FALSE(std::get<TableError>(got).reason.empty()) << name;
    }
  };
  for (const std::string& file : files) {
    const std::string bytes = bytes_of(file);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
      if (bytes[cut] == '\n' || cut % 53 == 0) {
        feed(bytes.substr(0, cut), file);      // before the line end, or inside a line
        feed(bytes.substr(0, cut + 1), file);  // after it
      }
    for (int trial = 0; trial < 200; ++trial) {
      std::string damaged = bytes;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips && !damaged.empty(); ++f) {
        const std::size_t at = random() % damaged.size();
        // Mostly the characters a table is made of, sometimes any byte.
        static const char made_of[] = "0123456789.,-+eE \t\r\nAkmMeVu/()=[]";
        damaged[at] = random() % 4 == 0 ? static_cast<char>(random() % 256)
                                        : made_of[random() % (sizeof made_of - 1)];
      }
      feed(damaged, file);
    }
  }
  // Both outcomes occur: the check is not vacuous.
  EXPECT_GT(tables, 0u);
  EXPECT_GT(errors, 0u);
}

}  // namespace
}  // namespace tamsor::stopping
