/*
 * Each step leaves in the shared state what the next one reads; without a printer, editing and
 * saving are skipped but the program blocks are still written.
 */
#include "moxiset/setup_run.h"

#include "common/console.h"
#include "moxiset/code_editor.h"
#include "moxiset/printer_file.h"
#include "moxiset/program_blocks.h"
#include "moxiset/selection.h"

namespace moxiset {

void RunSetup(SetupState& s) {
  common::INT10(0x0003, 0, 0, 0);  // 80-column text
  OpenPrinterFile(s);
  ChooseDefinition(s);
  PrepareDefinition(s);
  if (!s.noPrinter) {
    EditCodes(s);
    SaveDefinition(s);
  }
  s.unwritten = WriteProgramBlocks(s);
}

}  // namespace moxiset
