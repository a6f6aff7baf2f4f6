// The one state of a moxiset run, shared by the set-up steps.
#pragma once
#include <string>

namespace moxiset {

constexpr int kRecordSize = 210;  // MOXISET.PRN records and program-file records
constexpr int kNameSize = 10;

struct SetupState {
  std::string printerFile;     // MOXISET.PRN as it is spelt in the directory
  long definitionCount = 0;    // complete records of MOXISET.PRN
  long chosenRecord = 0;       // record the working definition is saved as
  std::string definition;      // working definition, kRecordSize bytes
  std::string name;            // printer name, at most kNameSize bytes
  bool noPrinter = false;      // no name given: program codes are copied
  std::string unwritten;       // what the program files did not get, said at the end
};

}  // namespace moxiset
