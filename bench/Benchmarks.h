// The benchmarks behind `make bench`, each adding its rows to the one table. The pty ones run
// the real binary; the page's run the web build in headless chromium; the others run the game's
// libraries in a process of their own.
#pragma once

#include <string>
#include <vector>

#include "bench/Table.h"

namespace sneer::bench {

struct BenchSetup {
    std::string binary;     // the game
    std::string self;       // this program, for the reference processes it starts
    std::string reference;  // the start-up reference, a C program that prints one line
    std::string hello;      // the C++ one: the game's link shape, setupterm, one line
    std::string page;       // the game's web page folder (make web), or empty
};

// CPU and wake-ups over 10 s on the title, standing still in a game, and on the game-over wait,
// beside worm and robots (bsdgames) measured the same way.
void IdleCpu(const BenchSetup& setup, std::vector<Row>& rows);
// Bytes of an unchanged turn, a move turn and the first frames, against a full redraw.
void TerminalBytes(const BenchSetup& setup, std::vector<Row>& rows);
// From a key written into the pty to the first byte of the redrawn board, against a user-space
// process that echoes each key and against the kernel's own echo.
void KeyLatency(const BenchSetup& setup, std::vector<Row>& rows);
// Exec to the first title frame, and peak RSS, with each sound driver, against a C++ + tinfo
// hello and a C program, in random order; where uprobes are allowed, how much of it is over when `_start` is reached; the
// guardian's RSS and PSS.
void StartUp(const BenchSetup& setup, std::vector<Row>& rows);
// The death tones through SDL's disk driver: lengths, gaps and PlayTone's return times; how
// late the first tone of a run is heard.
void ToneTiming(const BenchSetup& setup, std::vector<Row>& rows);
// The first tone on a PipeWire server the benchmark starts itself, through both of SDL's drivers
// for it, beside the disk driver in the same rounds; the death tones as the sink received them.
void ServerToneTiming(const BenchSetup& setup, std::vector<Row>& rows);
// SIGKILL at the first byte and at set times after it, under a job-control shell: how many kills
// leave the terminal given back. No reference: the figure is a promise.
void KillSweep(const BenchSetup& setup, std::vector<Row>& rows);
// The game's web page in headless chromium: load, size, key latency and idle CPU, each beside
// an xterm.js page measured in the same run.
void WebPage(const BenchSetup& setup, std::vector<Row>& rows);
// Turns per second of the headless core, in a child process; RSS and stack depth over the run.
void HeadlessSpeed(const BenchSetup& setup, std::vector<Row>& rows);
// The renderer's constructor and first frame of the title, each in a fresh process.
void RendererStartUp(const BenchSetup& setup, std::vector<Row>& rows);

// The processes the benchmarks start from this program.
// Plays turns headless and prints its figures as lines "name value".
int RunHeadless(long turns);
// Sounds the ten death tones through SdlToneOutput and prints the return times.
int RunTones(const std::string& sampleFile);
// Builds a Renderer and draws the title's first frame, and prints how long each took.
int RunFirstFrame();

}  // namespace sneer::bench
