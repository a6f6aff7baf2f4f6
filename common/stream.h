// The stream presenter on given file descriptors (MakeStreamPresenter uses
// stdin and stdout); tests drive it through pipes.
#pragma once
#include <memory>

#include "common/presenter.h"

namespace common {

std::unique_ptr<Presenter> MakeStreamPresenterOn(int inFd, int outFd);

}  // namespace common
