// The list of printer definitions, the choice among them and the name of
// a new one.
#pragma once
#include "moxiset/state.h"

namespace moxiset {

// Shows the definitions in columns of ten beside the prompt and reads the
// choice into chosenRecord (count + 1 for a new definition).
void ChooseDefinition(SetupState& s);

// Takes the chosen record (or asks for a name) into the working
// definition. Sets noPrinter when the name is left empty.
void PrepareDefinition(SetupState& s);

}  // namespace moxiset
