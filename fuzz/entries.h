// Fuzz entry points: the libFuzzer programs (fuzz_main.cpp) and the replay test call these with
// arbitrary bytes; each feeds them through one of the game's readers of outside input and
// aborts with a message when a promise of that reader is broken.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Each returns 0 (libFuzzer's "input done"); a broken promise aborts the process.
int LevelMapInput(const uint8_t* data, size_t size);      // map text: parse and checks
int LevelBuilderInput(const uint8_t* data, size_t size);  // map text: parse, build, play frames
int SettingsInput(const uint8_t* data, size_t size);      // settings.toml text
int ScriptInput(const uint8_t* data, size_t size);        // automation script, loaded and run
int DateTimeInput(const uint8_t* data, size_t size);      // date-time texts and clock moves
int StoreValuesInput(const uint8_t* data, size_t size);   // rows of a save, read back
int CommandLineInput(const uint8_t* data, size_t size);   // argv, split on NUL bytes
int TouchLayoutInput(const uint8_t* data, size_t size);   // the touch layout's settings text
int TextTypingInput(const uint8_t* data, size_t size);    // UTF-8 decoding and typing a name
int SaveFileInput(const uint8_t* data, size_t size);      // a save file's bytes, opened

// One target: the folder name under fuzz/corpus and fuzz/regressions, and its entry.
struct Target {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};
inline constexpr Target kTargets[] = {
    {"level_map", LevelMapInput},       {"level_builder", LevelBuilderInput},
    {"settings", SettingsInput},        {"script", ScriptInput},
    {"date_time", DateTimeInput},       {"store_values", StoreValuesInput},
    {"command_line", CommandLineInput}, {"touch_layout", TouchLayoutInput},
    {"text_typing", TextTypingInput},   {"save_file", SaveFileInput},
};

}  // namespace fuzz
