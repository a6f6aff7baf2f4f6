#include "moxiset/selection.h"

#include <string>

#include "common/console.h"
#include "common/number.h"
#include "common/text.h"
#include "moxiset/layout.h"
#include "moxiset/printer_file.h"

namespace moxiset {

namespace {

constexpr int kListRows = 10;
constexpr int kListColumnWidth = 20;
constexpr int kPromptCol = 62;
// The answer starts after "? " and must not run past the last column: a
// wrapped answer would overwrite the listing and Backspace could not
// reach back to its first row.
constexpr int kAnswerRoom = common::kScreenCols - (kPromptCol + 2);

// The screen has room for four columns of ten; later definitions can
// still be chosen by number.
constexpr long kListedMax = 40;

void ShowListing(const SetupState& s) {
  for (long i = 1; i <= s.definitionCount && i <= kListedMax; ++i) {
    int row = static_cast<int>((i - 1) % kListRows) + 1;
    int col = kListColumnWidth * static_cast<int>((i - 1) / kListRows) + 1;
    common::Locate(row, col);
    common::Print(std::to_string(i) + "----" + ShownName(ReadDefinition(s, i)));
  }
}

// Empty answer, or leading blanks only: no printer.
void AskName(SetupState& s) {
  common::Cls();
  common::Print("TYPE OF PRINTER? ");
  s.name = common::TrimLeft(common::InputLine());
  common::EndLine();
  if (s.name.empty()) {
    s.noPrinter = true;
    return;
  }
  s.definition.assign(kRecordSize, ' ');
}

}  // namespace

void ChooseDefinition(SetupState& s) {
  ShowListing(s);
  common::Locate(4, kPromptCol);
  common::Print("PLEASE CHOICE");
  common::Locate(6, kPromptCol);
  common::Print("1---   ");
  common::Locate(8, kPromptCol);
  common::Print("? ");
  double answer = common::InputNumber(kAnswerRoom);
  if (answer >= 1 && answer <= static_cast<double>(s.definitionCount))
    s.chosenRecord = common::RoundToInt(answer);
  else
    s.chosenRecord = s.definitionCount + 1;
}

void PrepareDefinition(SetupState& s) {
  s.noPrinter = false;
  if (s.chosenRecord <= s.definitionCount) {
    common::Cls();
    s.definition = ReadDefinition(s, s.chosenRecord);
    s.name = common::TrimRight(s.definition.substr(0, kNameSize));
    if (s.name.empty()) AskName(s);
  } else {
    AskName(s);
  }
  if (s.noPrinter) return;
  SetNameAndInitialise(s.definition, s.name);
  RepairOffsetTable(s.definition);
  s.name = common::TrimRight(s.definition.substr(0, kNameSize));
}

}  // namespace moxiset
