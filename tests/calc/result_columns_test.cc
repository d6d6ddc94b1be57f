// The one list of result columns that tamsor-calc and tamsor-export write by.
#include "report/result_columns.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "calc/output.h"
#include "export/csv_export.h"

namespace tamsor {
namespace {

using result_columns::Id;

TEST(ResultColumns, EveryColumnHasOneEntryAndItsOwnNameAndKey) {
  std::set<std::string_view> csv, json;
  for (std::size_t i = 0; i < result_columns::columns.size(); ++i) {
    const result_columns::Column& c = result_columns::columns[i];
    EXPECT_EQ(static_cast<std::size_t>(c.id), i) << c.json;  // in the order of Id, none left out
    EXPECT_FALSE(c.json.empty());
    EXPECT_FALSE(c.help.empty()) << c.json;
    EXPECT_TRUE(c.csv.empty() || csv.insert(c.csv).second) << "CSV name twice: " << c.csv;
    EXPECT_TRUE(json.insert(c.json).second) << "JSON key twice: " << c.json;
    EXPECT_EQ(result_columns::column(c.id).json, c.json);
    if (!c.csv.empty()) {
      EXPECT_EQ(result_columns::by_csv_name(c.csv), c.id);
    }
  }
  EXPECT_EQ(static_cast<std::size_t>(Id::fwhm_ex) + 1, result_columns::columns.size());
}

// The columns both commands write stand in the same order in both headers,
// and a script that reads them by name gets the same quantity from either
// (the values are compared on whole runs by calc.shared_columns_with_export).
TEST(ResultColumns, CalcAndExportShareTheirColumnsInOneOrder) {
  calc::Request every;
  every.charge_c = 1;
  every.charge_d = 1;
  every.flight_path = 1.0;
  every.rutherford = true;
  const std::vector<Id> calc_ids = calc::row_columns(every);
  const std::vector<Id>& export_ids = xport::csv_columns();
  const std::set<Id> in_export(export_ids.begin(), export_ids.end());
  std::vector<Id> shared_in_calc, shared_in_export;
  for (Id id : calc_ids)
    if (in_export.count(id)) shared_in_calc.push_back(id);
  const std::set<Id> in_calc(calc_ids.begin(), calc_ids.end());
  for (Id id : export_ids)
    if (in_calc.count(id)) shared_in_export.push_back(id);
  EXPECT_EQ(shared_in_calc, shared_in_export);
  // What only the export has: what it works out from the printed head.
  std::vector<Id> export_only;
  for (Id id : export_ids)
    if (!in_calc.count(id)) export_only.push_back(id);
  EXPECT_EQ(export_only, (std::vector<Id>{Id::rest_energy_d, Id::energy_to_head_digits}));
  EXPECT_EQ(shared_in_calc.size(), 17u);
  EXPECT_EQ(calc_ids.back(), Id::note);
}

TEST(ResultColumns, HelpListsEveryColumnOfCalc) {
  const std::string help = calc::columns_help();
  calc::Request every;
  every.charge_c = 1;
  every.charge_d = 1;
  every.flight_path = 1.0;
  every.rutherford = true;
  for (Id id : calc::row_columns(every))
    EXPECT_NE(help.find(std::string(result_columns::column(id).csv) + "  [" +
                        std::string(result_columns::column(id).json) + "]"),
              std::string::npos)
        << result_columns::column(id).csv;
  for (Id id : calc::point_columns())
    EXPECT_NE(help.find(std::string(result_columns::column(id).csv)), std::string::npos);
}

}  // namespace
}  // namespace tamsor
