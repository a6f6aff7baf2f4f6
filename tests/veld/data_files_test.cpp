// veld.exe on data files as today's tools write them: UTF-8 and GBK files
// written by GDAL, and a file of a million records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/harness/codecs.h"
#include "tests/harness/pdf_tools.h"
#include "tests/harness/scratch.h"
#include "tests/veld/process.h"
#include "tests/veld/support.h"

namespace veld_test {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

const std::string kProgram = std::string(SUITE_DIR) + "/veld.exe";
const char kOgr2ogr[] = "/usr/bin/ogr2ogr";

// Runs veld.exe in the folder with the input given.
ProcessResult RunIn(const std::filesystem::path& folder, const std::string& input) {
  std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ProcessResult r = RunProcess(kProgram, input, {}, {}, 120);
  std::filesystem::current_path(back);
  return r;
}

TEST(VeldDataFiles, FilesWrittenByGdalInUtf8AndCp936PrintAsTheirGb2312Twin) {
  ASSERT_TRUE(std::filesystem::exists(kOgr2ogr)) << "gdal-bin (ogr2ogr) is not installed (./suite.sh installs it)";
  ScratchDir dir;
  WriteFile("s.csv", "姓名,城市,金额\n张三,北京,12.50\n李四,上海,100.00\n王小明,乌鲁木齐,3\n");
  struct Variant {
    const char* folder;
    const char* encoding;
    const char* cpg;  // what ogr2ogr writes beside the file; nullptr: none
    bool dropCpg;     // read as the suite's own GB2312 file
  } variants[] = {
      {"utf8", "UTF-8", "UTF-8", false},
      {"cp936", "CP936", "CP936", false},
      {"ldid77", "LDID/77", nullptr, false},
      {"gb2312", "GB2312", "GB2312", true},
  };
  std::string table, report;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.folder);
    ProcessResult w = RunProcess(kOgr2ogr, "", {},
                                 {"-f", "ESRI Shapefile", "-lco", std::string("ENCODING=") + v.encoding, v.folder, "s.csv"});
    ASSERT_EQ(w.status, 0) << w.out;
    std::filesystem::path f = v.folder;
    if (v.cpg) EXPECT_EQ(ReadFile((f / "s.cpg").string()), v.cpg);
    else EXPECT_FALSE(std::filesystem::exists(f / "s.cpg"));
    if (v.dropCpg) std::filesystem::remove(f / "s.cpg");
    WriteFile((f / "veld").string(), "s\r\n/S=s.tab/O=out.txt/Y=1989/M=2/D=24\r\n");
    // The generator: record number, the three fields at their default widths, no title.
    ProcessResult r = RunIn(f, "y" "y\r" "y\r" "y\r" "\r" "y");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("values held"), std::string::npos) << r.out;
    std::string t = ReadFile((f / "S.TAB").string()), out = ReadFile((f / "OUT.TXT").string());
    if (table.empty()) {
      table = t;
      report = out;
      EXPECT_NE(t.find(G("┃序号┃             姓名             ┃             城市             ┃")), std::string::npos) << common::Utf8(t);
      EXPECT_NE(out.find(G("┃ 3  ┃王小明                        ┃乌鲁木齐                      ┃3    ")),
                std::string::npos)
          << common::Utf8(out);
    }
    EXPECT_EQ(t, table);
    EXPECT_EQ(out, report);
  }
}

// Names GB2312 lacks, in a UTF-8 file from GDAL: a text report holds them as
// GB18030 bytes, a PDF draws them; neither counts them as marked.
TEST(VeldDataFiles, NamesBeyondGb2312PrintAsThemselvesIntoATextFileAndAPdf) {
  ASSERT_TRUE(std::filesystem::exists(kOgr2ogr)) << "gdal-bin (ogr2ogr) is not installed (./suite.sh installs it)";
  ScratchDir dir;
  WriteFile("s.csv", "堃名,金额\n朱镕基,12.50\n王堃,3\n");
  ProcessResult w = RunProcess(kOgr2ogr, "", {}, {"-f", "ESRI Shapefile", "-lco", "ENCODING=UTF-8", "d", "s.csv"});
  ASSERT_EQ(w.status, 0) << w.out;
  WriteFile("d/veld", "s\r\n/S=s.tab/O=out.txt/X=1/Y=1989/M=2/D=24\r\n");
  ProcessResult r = RunIn("d", "y" "y\r" "y\r" "\r" "y");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("values held"), std::string::npos) << r.out;
  const std::string out = ReadFile("d/OUT.TXT");
  EXPECT_NE(out.find(testing_support::PythonEncoded("┃ 1  ┃朱镕基", "gb18030")), std::string::npos)
      << testing_support::PythonDecoded(out, "gb18030");
  EXPECT_NE(out.find(testing_support::PythonEncoded("┃ 2  ┃王堃 ", "gb18030")), std::string::npos);
  // The sample table made from the field names is a GBK document, as the
  // editor would save it, and is read back as one.
  const std::string table = ReadFile("d/S.TAB");
  EXPECT_NE(table.find(testing_support::PythonEncoded("堃名", "gb18030")), std::string::npos)
      << testing_support::PythonDecoded(table, "gb18030");

  WriteFile("d/veld", "s\r\n/S=S.TAB/O=out.pdf/X=1/Y=1989/M=2/D=24\r\n");
  r = RunIn("d", "");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> pages = testing_support::PdfPageTexts("d/OUT.PDF");
  ASSERT_FALSE(pages.empty());
  EXPECT_NE(pages[0].find("朱镕基"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("王堃"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("堃名"), std::string::npos) << pages[0];
}

// Record numbers of the record lines, checked against 1, 2, ... with the
// record's own name beside each; the count of lines in order.
long RecordLinesInOrder(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bar = G("┃"), name = G("张三");
  std::string line;
  long expected = 1;
  while (std::getline(in, line)) {
    if (line.rfind(bar, 0) != 0) continue;
    std::string number = std::to_string(expected);
    std::string cell = line.substr(bar.size(), 8);
    std::string want = std::string((8 - number.size()) / 2, ' ') + number;
    want += std::string(8 - want.size(), ' ');
    if (cell != want || line.compare(bar.size() + 8 + bar.size(), name.size() + number.size(), name + number) != 0) {
      ADD_FAILURE() << "record line " << expected << ": " << common::Utf8(line);
      return expected - 1;
    }
    ++expected;
  }
  return expected - 1;
}

TEST(VeldDataFiles, MillionRecordsPrintCompleteAndInOrderWithFlatMemory) {
  ScratchDir dir;
  WriteFile("big.tab", NumberedTemplate());
  WriteFile("veld", "big\r\n/S=big.tab/O=big.out/PL=60/Y=1989/M=2/D=24\r\n");
  long rss[2] = {0, 0};
  const long counts[2] = {100000, 1000000};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(counts[i]);
    WriteNumberedDbf("big.dbf", counts[i]);
    ProcessResult r = RunProcess(kProgram, "", {}, {}, 600);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(RecordLinesInOrder("BIG.OUT"), counts[i]);
    rss[i] = r.maxRssKb;
  }
  std::printf("peak RSS of veld.exe: %ld KiB for %ld records, %ld KiB for %ld records\n", rss[0], counts[0], rss[1],
              counts[1]);
  EXPECT_GT(rss[0], 0);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's quarantine keeps freed memory
  // The data-source libraries map a few megabytes that vary from run to
  // run; five bytes more per record would already show here.
  EXPECT_LT(rss[1], rss[0] + 4096);
#endif
  std::string out = ReadFile("BIG.OUT");
  EXPECT_EQ(out.substr(out.size() - 5), "END\r\n");
}

}  // namespace
}  // namespace veld_test
