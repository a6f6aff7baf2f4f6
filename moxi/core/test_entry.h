// Running the editor inside a test, against the scripted console.
//
//   moxi::test::StartForTest("doc.txt");      // start-up, name typed, loaded
//   moxi::test::Press("abc");                 // keys, each run until idle
//   moxi::test::PressScan(60);                // F2
//   common::scripted::RowText(1);             // what the screen shows
//   moxi::Line(1), moxi::E().lineCount        // the line table
//
// The current directory is the test's (use a testing_support::ScratchDir).
// Each run starts from a fresh editor state. When the key queue runs dry
// while the main loop waits, control comes back to the test; a dialogue
// that waits for a key that is not queued ends the run with InputEnded.
#pragma once
#include <string>
#include <string_view>

namespace moxi::test {

enum class Outcome {
  Idle,        // the main loop waits for a key
  Ended,       // the program ended (ExitStatus() tells how)
  InputEnded,  // a dialogue waited for a key that was not queued
};

// Fresh state, scripted console, the embedded blocks (or the given settings
// text of 59 bytes), the file name typed at the start-up prompt, start-up.
// answers: keys queued after the name (for questions at open).
Outcome StartForTest(const std::string& fileName, const std::string& settings = "",
                     const std::string& answers = "");
// The same in a terminal of rows x cols.
Outcome StartForTestIn(int rows, int cols, const std::string& fileName, const std::string& settings = "",
                       const std::string& answers = "");
// Start-up as above with no name typed: the run stops (InputEnded) at the
// file name prompt with the start-up screen shown. keyboardFlags: the BIOS
// keyboard flags byte before start.
Outcome StartAtPrompt(const std::string& settings = "", unsigned char keyboardFlags = 0);
// Runs the main loop until it waits for a key with none queued.
Outcome RunUntilIdle();
// Queues the bytes one key each (a GB2312 pair together) and runs until
// idle after each key.
Outcome Press(std::string_view keys);
// Queues "\0" + scan and runs until idle.
Outcome PressScan(int scan);
// Queues the whole text (UTF-8, typed as GB2312) and runs until idle.
Outcome Type(std::string_view utf8);
// Queues the keys without running (for dialogues that read several keys).
void Queue(std::string_view keys);
void QueueScan(int scan);
// The status of the last end of the program.
int ExitStatus();

}  // namespace moxi::test
