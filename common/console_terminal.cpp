// The terminal presenter: draws the screen model on the terminal (through
// the terminal writer, by the terminal's own description) and reads keys,
// translated into DOS key texts. While nothing is to be done it sleeps
// until a key, a signal or the hang-up wakes it.
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>

// curses.h after the system headers: it defines macros with common names.
#include <curses.h>

#include "common/failures.h"
#include "common/files.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "common/presenter.h"
#include "common/rendered_rows.h"
#include "common/terminal_background.h"
#include "common/terminal_query.h"
#include "common/terminal_wait.h"
#include "common/terminal_writer.h"
#include "common/terminfo.h"

namespace common {

namespace {

using Clock = std::chrono::steady_clock;

// What a signal handler needs to give the terminal back: the modes the
// shell had, and the sequences that leave the full-screen mode. Only
// async-signal-safe calls use it.
struct Restore {
  termios saved{};
  bool haveSaved = false;
  char leave[512] = {};
  size_t leaveLen = 0;
  volatile sig_atomic_t active = 0;
};
Restore g_restore;

void RestoreFromSignal() {
  if (!g_restore.active) return;
  g_restore.active = 0;
  if (g_restore.leaveLen > 0) {
    ssize_t n = write(1, g_restore.leave, g_restore.leaveLen);
    (void)n;
  }
  if (g_restore.haveSaved) tcsetattr(0, TCSANOW, &g_restore.saved);
}

// Signals whose default is to end the program: the terminal is given back
// first (and a rewrite's temporary removed), then the signal takes its
// earlier course (a fault runs again into the earlier handler, such as a
// sanitizer's, or the default). The real-time signals are added at start.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE,
                                  SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                  SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
struct sigaction g_previous[NSIG];
volatile sig_atomic_t g_installed[NSIG] = {};
// Set by KeepRunningOnHangup; g_hungUp (the signal's number) tells the key
// wait to end input.
volatile sig_atomic_t g_keepOnHangup = 0;
volatile sig_atomic_t g_hungUp = 0;
constexpr int kF1Scan = 59;  // saves and ends even while the screen cannot be shown

bool IsFaultSignal(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGABRT ||
         sig == SIGTRAP || sig == SIGSYS;
}

// The program's own fault (or abort) leaves nothing worth saving in a
// state that can be trusted; the same signal sent by someone else is a
// request to end like any other.
bool SentByAnotherProcess(const siginfo_t* info) {
  return info != nullptr && info->si_code <= 0 && info->si_pid != getpid();
}

void InstallSignalHandler(int sig, void (*handler)(int, siginfo_t*, void*)) {
  if (sig <= 0 || sig >= NSIG) return;
  struct sigaction sa{};
  sa.sa_sigaction = handler;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  if (sigaction(sig, &sa, &g_previous[sig]) == 0) g_installed[sig] = 1;
}

void RestoreSignal(int sig) {
  if (!g_installed[sig]) return;
  g_installed[sig] = 0;
  sigaction(sig, &g_previous[sig], nullptr);
}

void OnEndingSignal(int sig, siginfo_t* info, void*) {
  RestoreFromSignal();
  // The editor ends through its rescue of the document; a second signal
  // while that has not happened yet takes the default course.
  if (g_keepOnHangup && !g_hungUp && (!IsFaultSignal(sig) || SentByAnotherProcess(info))) {
    g_hungUp = sig;
    term::WakeFromSignal();
    return;
  }
  RemovePendingTemporary();
  RestoreSignal(sig);
  bool fault = IsFaultSignal(sig) && info != nullptr && info->si_code > 0;
  if (!fault) raise(sig);
}

void InstallEndingSignalHandlers() {
  for (int sig : kEndingSignals) InstallSignalHandler(sig, OnEndingSignal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) InstallSignalHandler(sig, OnEndingSignal);
}

void RestoreEndingSignalHandlers() {
  for (int sig = 1; sig < NSIG; ++sig) RestoreSignal(sig);
}

// The terminal reports presses and the wheel (1000) in the SGR form (1006).
constexpr std::string_view kMouseOn = "\x1b[?1000;1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006;1000l";

void AppendBytes(std::string_view s) {
  if (g_restore.leaveLen + s.size() >= sizeof g_restore.leave) return;
  std::memcpy(g_restore.leave + g_restore.leaveLen, s.data(), s.size());
  g_restore.leaveLen += s.size();
}

void AppendCap(const char* name) {
  if (const char* s = TerminfoStringOrNull(name)) AppendBytes(s);
}

// The cursor position report ESC [ row ; col R in bytes: where it starts,
// its length, and the column; npos when bytes hold none.
size_t FindPositionReport(const std::string& bytes, size_t* length, int* col) {
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    size_t i = at + 2;
    int numbers[2] = {0, 0};
    int n = 0;
    bool digits = false;
    for (; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (c >= '0' && c <= '9' && numbers[n] < 10000) {
        numbers[n] = numbers[n] * 10 + (c - '0');
        digits = true;
      } else if (c == ';' && n == 0 && digits) {
        n = 1;
        digits = false;
      } else {
        break;
      }
    }
    if (n == 1 && digits && i < bytes.size() && bytes[i] == 'R') {
      *length = i + 1 - at;
      *col = numbers[1];
      return at;
    }
  }
  return std::string::npos;
}

// Prints "─" and asks the terminal where the cursor went: the number of
// columns the character took, 0 when the terminal does not answer. What
// else was read meanwhile (keys typed ahead while the program started) is
// left in typedAhead, in order.
int ProbeAmbiguousWidth(std::string* typedAhead) {
  size_t at = std::string::npos, length = 0;
  int col = 0;
  std::optional<std::string> bytes = term::AskTerminal(
      0, 1, "\r\xE2\x94\x80\x1b[6n", std::chrono::milliseconds(250),
      [&](const std::string& b) {
        at = FindPositionReport(b, &length, &col);
        return at != std::string::npos;
      },
      "\r\x1b[K");
  if (!bytes) return 0;
  if (at != std::string::npos) bytes->erase(at, length);
  *typedAhead = *bytes;
  return at == std::string::npos ? 0 : col - 1;
}

constexpr const wchar_t* kWideAmbiguousHint =
    L"This terminal draws characters such as ─ two columns wide, which breaks tables: "
    L"set its ambiguous-width characters to narrow (e.g. GNOME Terminal: Preferences > "
    L"Compatibility; xterm: cjkWidth false).";
// The same on the screen, short enough for one row of 80 columns.
constexpr const wchar_t* kWideAmbiguousRow =
    L"Tables break here: set this terminal's ambiguous-width characters to narrow.";

// Bracketed paste: a paste arrives marked as one, so that it is taken as
// text and never as keys. It is off while the program is stopped, so that
// the shell does not get the marks.
constexpr char kPasteModeOn[] = "\x1b[?2004h";
constexpr char kPasteModeOff[] = "\x1b[?2004l";
struct sigaction g_previousStop;
bool g_stopInstalled = false;
// The modes switched off before a stop (the paste marks, the mouse
// reports), as the handler writes them.
char g_stopModes[64] = {};
size_t g_stopModesLen = 0;

void AddStopMode(std::string_view off) {
  if (g_stopModesLen + off.size() > sizeof g_stopModes) return;
  std::memcpy(g_stopModes + g_stopModesLen, off.data(), off.size());
  g_stopModesLen += off.size();
}

void OnStop(int sig) {
  ssize_t n = write(1, g_stopModes, g_stopModesLen);
  (void)n;
  if (g_previousStop.sa_handler != SIG_DFL && g_previousStop.sa_handler != SIG_IGN &&
      !(g_previousStop.sa_flags & SA_SIGINFO)) {
    g_previousStop.sa_handler(sig);
    return;
  }
  // No handler of curses' to chain to: stop as the default would (the
  // signal is unblocked for that, as the handler runs with it blocked).
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  struct sigaction again{};
  again.sa_handler = OnStop;
  sigemptyset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
}

void InstallStopHandler() {
  if (g_stopInstalled) return;
  struct sigaction sa{};
  sa.sa_handler = OnStop;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  if (sigaction(SIGTSTP, &sa, &g_previousStop) == 0) g_stopInstalled = true;
}

void RestoreStopHandler() {
  if (!g_stopInstalled) return;
  sigaction(SIGTSTP, &g_previousStop, nullptr);
  g_stopInstalled = false;
  g_stopModesLen = 0;
}

// What gives the terminal its own cursor shape back: DECSCUSR 0 brings the
// shape its user set up, where the descriptions' Se forces a steady block.
std::string OwnCursorShape() {
  if (const char* ss = TerminfoStringOrNull("Ss")) {
    const std::string zero = tiparm(ss, 0);
    if (zero == "\x1b[0 q") return zero;
  }
  return TerminfoString("Se");
}

class TerminalPresenter;
TerminalPresenter* g_active = nullptr;

// NO_COLOR (any non-empty value) asks for a picture without colour.
bool NoColourWanted() {
  const char* v = std::getenv("NO_COLOR");
  return v != nullptr && *v != '\0';
}

class TerminalPresenter : public Presenter {
 public:
  explicit TerminalPresenter(bool printLastScreen) {
    (void)printLastScreen;  // Finish is told again by the console
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
      std::fprintf(stderr,
                   "The terminal needs a UTF-8 locale (the current code set is %s): "
                   "set LANG, for example LANG=C.UTF-8.\n",
                   nl_langinfo(CODESET));
      std::exit(1);
    }
    if (tcgetattr(0, &g_restore.saved) == 0) {
      g_restore.haveSaved = true;
      cc_t e = g_restore.saved.c_cc[VERASE];
      if (e != 0 && e != _POSIX_VDISABLE) erase_ = e;
    }
    std::string typedAhead;
    if (ProbeAmbiguousWidth(&typedAhead) == 2) {
      wideAmbiguous_ = true;
      std::fprintf(stdout, "%ls\n", kWideAmbiguousHint);
      std::fflush(stdout);
    }
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      const char* term = std::getenv("TERM");
      std::fprintf(stderr, "Unknown terminal type \"%s\": set TERM to the terminal in use.\n",
                   term ? term : "");
      std::exit(1);
    }
    // A terminal that cannot place the cursor would show a heap of text.
    if (TerminfoStringOrNull("cup") == nullptr) {
      endwin();
      delscreen(screen_);
      const char* term = std::getenv("TERM");
      std::fprintf(stderr,
                   "The terminal type \"%s\" cannot place the cursor: set TERM to the terminal in use.\n",
                   term ? term : "");
      std::exit(1);
    }
    raw();
    noecho();
    nonl();
    // Keys are read through a pad: curses never refreshes a pad on its
    // own, so all that is shown is the writer's.
    input_ = newpad(1, 1);
    intrflush(input_, FALSE);
    // Keys are decoded from the bytes here, by the terminal's own
    // description and the forms terminals really send.
    keypad(input_, FALSE);
    meta(input_, TRUE);
    refresh();  // curses' own start-up output goes out before the writer's
    writer_ = std::make_unique<term::Writer>(1);
    SetUpColours(&typedAhead);
    SetUpKeys(typedAhead);

    g_restore.leaveLen = 0;
    AppendCap("sgr0");
    AppendCap("cnorm");
    AppendCap("rmkx");
    AppendBytes(leaveKeys_);
    AppendBytes(shapeReset_);
    AppendCap("rmcup");
    g_restore.active = 1;
    InstallEndingSignalHandlers();
    term::InstallResizeWake();
    g_active = this;
    static bool atExitSet = false;
    if (!atExitSet) {
      atExitSet = true;
      std::atexit([] {
        if (g_active) g_active->Shutdown();
      });
    }
  }

  ~TerminalPresenter() override { Shutdown(); }

  void Update(ScreenModel& screen) override {
    if (!active_) return;
    int h = 0, w = 0;
    getmaxyx(stdscr, h, w);
    // A screen wider than the terminal (a dialogue after the terminal
    // shrank, before the program takes the new size) is shown as far as
    // the terminal reaches, while the cursor is in sight.
    int need = NeededRows(screen);
    int needCols = std::max(kScreenCols, screen.cursorVisible ? screen.col : 1);
    if (w < needCols || h < need) {
      if (!requestShown_ || h != requestH_ || w != requestW_ || need != requestNeed_) {
        ShowRequest(h, w, needCols, need);
        requestShown_ = true;
        requestH_ = h;
        requestW_ = w;
        requestNeed_ = need;
      }
      valid_ = false;
      screen.bandScrolls.clear();
      return;
    }
    term::Writer& out = *writer_;
    out.SetHeight(h);
    const int gridCols = std::min(screen.cols, w);
    out.SetGrid(screen.rows, gridCols, w);
    if (!valid_) {
      out.Invalidate();
      requestShown_ = false;
    }
    out.SetClearLook(LookOf(screen.attr()));
    for (const ScreenModel::BandScroll& s : screen.bandScrolls)
      out.ScrollBand(s.up, s.n, s.firstRow - 1, s.lastRow - 1, LookOf(s.fill));
    screen.bandScrolls.clear();
    // The hint stays in sight on the terminal's last row while the program
    // does not use that row.
    const bool hint = wideAmbiguous_ && h - 1 >= need;
    int rows = h < screen.rows ? h : screen.rows;
    rendered_.Update(screen, rows, gridCols, [this](const glyphs::TermRow& row) { return Wire(row); });
    // The hint's row is the model's again once the hint is gone.
    const int hintRow = hint && h - 1 < rows ? h - 1 : -1;
    term::WireRow hintCells;
    if (hintRow >= 0) {
      hintCells = HintRow(gridCols);
      rendered_.Forget(hintRow);
    }
    auto want = [&](int r) -> const term::WireRow& { return r == hintRow ? hintCells : rendered_.Row(r); };
    // Blank rows at the bottom (a cleared screen with a question at the
    // top) go in one erase, unless the hint below the screen would go too.
    const term::Look clear = LookOf(screen.attr());
    int blankFrom = rows;
    while (blankFrom > 0 && AllBlank(want(blankFrom - 1), clear)) --blankFrom;
    if (!(hint && h - 1 >= screen.rows)) out.BlankFrom(blankFrom, clear);
    // A row neither rendered again nor touched on the terminal since it
    // was drawn would send nothing.
    for (int r = 0; r < rows; ++r)
      if (r == hintRow || rendered_.Changed(r) || !out.RowAsDrawn(r)) out.DrawRow(r, want(r));
    if (out.TakeCleared() && hint && h - 1 >= screen.rows) out.TextAt(h - 1, kWideAmbiguousRow, w, kReverse);
    valid_ = true;
    int cr = screen.row - 1, cc = screen.col - 1;
    out.PlaceCursor(cr < h ? cr : h - 1, cc, CursorVisibility(screen));
    ShowCursorShape(screen);
    out.Flush();
  }

  std::optional<std::string> ReadKey(ScreenModel& screen, int timeoutMs) override {
    if (!active_ || g_hungUp) throw InputEnded{};
    Update(screen);
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      // Stopped and continued: curses has drawn its own idea of the screen.
      if (term::TakeContinued()) {
        writer_->PutRaw(kPasteModeOn);
        valid_ = false;
        if (mouse_) writer_->PutRaw(kMouseOn);
        Update(screen);
      }
      ReadWhatIsThere(screen);
      decoder_.Decode();
      if (g_hungUp) throw InputEnded{};
      if (std::optional<std::string> key = NextKey()) return key;
      int wait = -1;
      if (timeoutMs >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        wait = static_cast<int>(left);
      }
      // Incomplete bytes wait only so long for the rest.
      int pending = decoder_.PendingWaitMs(Clock::now());
      if (pending == 0) {
        decoder_.Flush();
        continue;
      }
      if (pending > 0 && (wait < 0 || pending < wait)) wait = pending;
      // Nothing to do: sleep until the terminal or a signal has something.
      if (term::WaitForInput(0, wait) == term::Woken::HungUp) throw InputEnded{};
    }
  }

  std::chrono::steady_clock::time_point LastKeyReadAt() const override { return lastReadAt_; }

  std::optional<std::string> ReadLine(ScreenModel&) override { return std::nullopt; }

  TerminalSize Size() const override {
    int h = 0, w = 0;
    getmaxyx(stdscr, h, w);
    return TerminalSize{h, w};
  }

  // Only where the terminal's description knows mouse reports.
  void ReportMouse(bool on) override {
    if (!active_ || on == mouse_ || (on && TerminfoStringOrNull("kmous") == nullptr)) return;
    mouse_ = on;
    writer_->PutRaw(on ? kMouseOn : kMouseOff);
    writer_->Flush();
    if (on) {
      leaveKeys_ += kMouseOff;
      AppendBytes(kMouseOff);
      AddStopMode(kMouseOff);
    }
  }

  void Bell() override {
    if (!active_) return;
    if (const char* bel = TerminfoStringOrNull("bel")) writer_->PutRaw(bel);
    writer_->Flush();
  }

  void Finish(ScreenModel& screen, bool printLastScreen) override {
    if (!active_) return;
    Shutdown();
    if (!printLastScreen) return;
    // The batch programs leave their last screen readable in the shell.
    std::vector<std::string> text(static_cast<size_t>(screen.rows));
    int last = 0;
    const std::vector<std::vector<bool>> rowSix = glyphs::ScreenRowSixRulings(screen);
    for (int r = 0; r < screen.rows; ++r) {
      text[r] = glyphs::RowText(glyphs::RenderRow(screen.rowCells(r + 1), screen.cols, wcwidth, 0, &rowSix[r]));
      if (!text[r].empty()) last = r + 1;
    }
    std::string out;
    for (int r = 0; r < last; ++r) out += text[r] + "\n";
    std::fflush(stdout);
    term::WriteAll(1, out);
  }

  void Shutdown() {
    if (!active_) return;
    active_ = false;
    if (writer_) {
      writer_->PutRaw(leaveKeys_);
      if (cursorStyle_ > 0) writer_->PutRaw(shapeReset_);  // only a shape this program set
      writer_->Leave();
    }
    term::RestoreResizeWake();
    RestoreStopHandler();
    endwin();
    g_restore.active = 0;
    RestoreEndingSignalHandlers();
    if (g_active == this) g_active = nullptr;
    if (input_) delwin(input_);
    input_ = nullptr;
    delscreen(screen_);
    screen_ = nullptr;
  }

 private:
  static constexpr term::Look kReverse{term::kDefault, term::kDefault, false, true};

  // Colours as the terminal has them, none where NO_COLOR asks for that.
  // The screen's black background is left to the terminal where the
  // terminal cannot erase in a colour and does not say that its own
  // background is another colour (MOXI_BACKGROUND=terminal: without
  // asking; MOXI_BACKGROUND=black: never): rows are then erased and
  // scrolled in instead of written with blanks, as a cleared screen would
  // otherwise cost a screenful of them.
  void SetUpColours(std::string* typedAhead) {
    noColour_ = NoColourWanted();
    int colours = tigetnum("colors");
    colours_ = !noColour_ && colours >= 8 && TerminfoStringOrNull("setaf") && TerminfoStringOrNull("setab");
    if (!colours_) return;
    bright16_ = colours >= 16;
    if (tigetflag("bce") > 0) return;
    const char* choice = std::getenv("MOXI_BACKGROUND");
    std::string c = choice ? choice : "";
    if (c == "terminal") {
      blackIsDefault_ = true;
    } else if (c != "black" && TerminfoStringOrNull("op")) {
      std::string more;
      blackIsDefault_ = term::AskBackground(0, 1, &more) != term::Background::Other;
      *typedAhead += more;
    }
  }

  // A DOS attribute as the terminal shows it. Without colour, a cell on a
  // background other than black is in reverse video, so that the status
  // line and every highlight stay distinct.
  term::Look LookOf(unsigned char attr) const {
    glyphs::TermColour tc = glyphs::MapAttr(attr);
    term::Look l;
    if (!colours_) {
      l.reverse = tc.bg != 0;
      l.bold = tc.bright && !noColour_;
      return l;
    }
    l.fg = tc.fg + (bright16_ && tc.bright ? 8 : 0);
    l.bold = tc.bright && !bright16_;
    l.bg = tc.bg == 0 && blackIsDefault_ ? term::kDefault : tc.bg;
    return l;
  }

  term::WireRow Wire(const glyphs::TermRow& row) const {
    term::WireRow w(row.size());
    for (size_t c = 0; c < row.size(); ++c) w[c] = term::WireCell{row[c].ch, row[c].wide, LookOf(row[c].attr)};
    return w;
  }

  static bool AllBlank(const term::WireRow& row, const term::Look& look) {
    for (const term::WireCell& c : row)
      if (c.ch != L' ' || c.look.bg != look.bg || c.look.reverse != look.reverse) return false;
    return true;
  }

  static term::WireRow HintRow(int cols) {
    term::WireRow w(static_cast<size_t>(cols), term::WireCell{L' ', false, term::Look{}});
    int c = 0;
    for (const wchar_t* p = kWideAmbiguousRow; *p && c < cols; ++p, ++c) w[c] = term::WireCell{*p, false, kReverse};
    return w;
  }

  // The key decoder for this terminal, with what was typed ahead first;
  // xterm is asked to send Alt+key as ESC and the key (Alt+digit would
  // otherwise type a character), and to give its setting back at the end.
  void SetUpKeys(const std::string& typedAhead) {
    decoder_ = keys::KeyDecoder(erase_, keys::TerminalKeysFromTerminfo());
    decoder_.Feed(typedAhead, Clock::now());
    const char* metaOn = TerminfoStringOrNull("smm");
    if (metaOn != nullptr && std::strcmp(metaOn, "\x1b[?1034h") == 0) {
      writer_->PutRaw("\x1b[?1036s\x1b[?1036h");
      writer_->Flush();
      leaveKeys_ += "\x1b[?1036r";
    }
    writer_->PutRaw(kPasteModeOn);
    writer_->Flush();
    leaveKeys_ += kPasteModeOff;
    AddStopMode(kPasteModeOff);
    InstallStopHandler();
    cursorShapes_ = TerminfoStringOrNull("Ss") != nullptr;
    shapeReset_ = OwnCursorShape();
  }

  // One character or key code that curses read: its bytes go to the
  // decoder (curses has put UTF-8 together into one character).
  void Take(ScreenModel& screen, int rc, wint_t ch) {
    if (rc == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        valid_ = false;
        NotifyResized();
        Update(screen);
      }
      return;  // no other key codes come with the keypad off
    }
    decoder_.Feed(keys::Utf8Of(static_cast<char32_t>(ch)), Clock::now());
  }

  // Everything the terminal has sent so far, without waiting, so that a
  // key's read time tells how long it has waited for the program.
  void ReadWhatIsThere(ScreenModel& screen) {
    for (int n = 0; n < 4096; ++n) {
      // Bytes already there are read first, in bulk: curses, asked with
      // the rest of a character still on its way (a paste cut by the
      // line), would swallow its first bytes and what follows them.
      ReadWaitingBytes();
      wtimeout(input_, 0);
      wint_t ch = 0;
      int rc = wget_wch(input_, &ch);
      if (rc == ERR) return;
      Take(screen, rc, ch);
      ReadWaitingBytes();
    }
  }

  // The bytes that wait behind a character, read in bulk rather than one
  // by one as curses reads them: a paste comes as thousands of bytes.
  // Curses keeps none of its own here (the keypad is off and it has just
  // given a whole character), so the order stays as the terminal sent it.
  void ReadWaitingBytes() {
    char buf[65536];
    for (;;) {
      pollfd p = {0, POLLIN, 0};
      if (poll(&p, 1, 0) != 1 || !(p.revents & POLLIN)) return;
      const ssize_t n = read(0, buf, sizeof buf);
      if (n <= 0) return;
      decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)), Clock::now());
    }
  }

  // The next decoded key. While the terminal is too small to show the
  // screen, keys are not carried out (the bell says so); F1 still saves
  // and ends.
  std::optional<std::string> NextKey() {
    for (int i = decoder_.TakeBells(); i > 0; --i) Bell();
    while (decoder_.HasKey()) {
      keys::KeyDecoder::Key k = decoder_.Pop();
      if (!valid_ && requestShown_ && k.text != keys::Ext(kF1Scan)) {
        Bell();
        continue;
      }
      lastReadAt_ = k.readAt;
      return k.text;
    }
    return std::nullopt;
  }

  static int NeededRows(const ScreenModel& s) {
    int need = s.cursorVisible ? s.row : 1;
    for (int r = s.rows; r > need; --r) {
      for (int c = 1; c <= s.cols; ++c) {
        if (s.at(r, c).ch != ' ') return r;
      }
    }
    return need;
  }

  void ShowRequest(int h, int w, int cols, int need) {
    wchar_t msg[200];
    std::swprintf(msg, sizeof msg / sizeof msg[0],
                  L"请把终端放大到 %dx%d / Please enlarge the terminal to %dx%d (now %dx%d)",
                  cols, need, cols, need, w, h);
    writer_->ShowMessage(msg, w);
    writer_->PlaceCursor(-1, -1, 0);
    writer_->Flush();
  }

  // The half block (insert mode) and the thin line (overwrite): as a block
  // and an underline where the terminal can set the shape, else as the
  // very visible and the normal cursor.
  int CursorVisibility(const ScreenModel& screen) const {
    bool half = screen.cursorStart <= 4;
    return !screen.cursorVisible ? 0 : cursorShapes_ ? 1 : half ? 2 : 1;
  }

  void ShowCursorShape(const ScreenModel& screen) {
    if (!cursorShapes_ || CursorVisibility(screen) == 0) return;
    // Steady block, steady underline, or the terminal's own: until a
    // program sets a shape the terminal's own cursor stays.
    int style = screen.cursorStart <= 4 ? 2 : screen.cursorStart == screen.cursorEnd ? 4 : 0;
    if (style == cursorStyle_ || (style == 0 && cursorStyle_ < 0)) return;
    if (style == 0) {
      writer_->PutRaw(OwnCursorShape());
    } else if (const char* ss = TerminfoStringOrNull("Ss")) {
      writer_->PutRaw(tiparm(ss, style));
    }
    cursorStyle_ = style;
  }

  SCREEN* screen_ = nullptr;
  WINDOW* input_ = nullptr;
  std::unique_ptr<term::Writer> writer_;
  term::RenderedRows rendered_;
  bool active_ = true;
  bool colours_ = false, bright16_ = false, noColour_ = false, blackIsDefault_ = false;
  bool wideAmbiguous_ = false;
  int erase_ = 127;
  bool valid_ = false;
  bool requestShown_ = false;
  int requestH_ = 0, requestW_ = 0, requestNeed_ = 0;
  keys::KeyDecoder decoder_;
  Clock::time_point lastReadAt_;
  std::string leaveKeys_;  // gives back the key and mouse modes set here
  std::string shapeReset_;  // gives the terminal its own cursor shape back
  bool cursorShapes_ = false;  // the terminal sets the cursor shape (Ss)
  bool mouse_ = false;  // the terminal reports the mouse
  int cursorStyle_ = -1;
};

}  // namespace

std::unique_ptr<Presenter> MakeTerminalPresenter(bool printLastScreenAtEnd) {
  return std::make_unique<TerminalPresenter>(printLastScreenAtEnd);
}

void KeepRunningOnHangup() { g_keepOnHangup = 1; }

int SignalThatEndedInput() { return g_hungUp; }

}  // namespace common
