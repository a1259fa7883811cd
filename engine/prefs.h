// The persistent key-value preference store. Game code calls the static Prefs facade;
// the app installs one PrefStore behind it (SqlitePrefs in the game, MemoryPrefs in tests).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// One saved key with its value, for dumps.
struct PrefEntry {
  std::string key;
  std::variant<int32_t, std::string> value;
};

// Whether writes reach the save file. `reason` says why not in plain words ("the disk is
// full"), `path` is the save it is about; both are "" while saving.
struct WriteHealth {
  bool saving = true;
  std::string reason;
  std::string path;
};

class PrefStore {
 public:
  virtual ~PrefStore() = default;
  // A key never written as an integer reads 0.
  virtual int32_t GetInt(std::string_view key) = 0;
  // Durable once this returns (inside a transaction: at its commit), or, while writes fail
  // (writeHealth says so), kept and read back until they work again.
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  // A key never written as a string reads "".
  virtual std::string GetString(std::string_view key) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  // True if the key was ever written, as either type.
  virtual bool HasKey(std::string_view key) = 0;
  // Writes between Begin and Commit land together or not at all; Rollback drops them.
  virtual void BeginTransaction() = 0;
  virtual void CommitTransaction() = 0;
  virtual void RollbackTransaction() = 0;
  // Every key, sorted by key.
  virtual std::vector<PrefEntry> All() = 0;
  // The outcome of the latest write or commit (or of opening, before any write).
  virtual WriteHealth writeHealth() const { return {}; }
  // Adds `delta` to the integer under `key` (a key without one counts as 0) in one step,
  // saturating at the 32-bit limits; returns the value stored.
  virtual int32_t AddInt(std::string_view key, int64_t delta);
  // Tries again to save writes that failed, and checks the save is still where it was.
  virtual void RetryFailedWrites() {}
};

// An in-memory store for tests; it counts writes so tests can see that nothing was saved.
class MemoryPrefs : public PrefStore {
 public:
  MemoryPrefs() = default;
  // Starts with `entries` (a later entry of a key wins; not counted as writes). A non-empty
  // `unsavedReason` makes writeHealth() report that nothing is saved, for `path`.
  MemoryPrefs(std::vector<PrefEntry> entries, std::string unsavedReason, std::string path);
  int32_t GetInt(std::string_view key) override;
  void SetInt(std::string_view key, int32_t value) override;
  std::string GetString(std::string_view key) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) override;
  void BeginTransaction() override;
  void CommitTransaction() override;
  void RollbackTransaction() override;
  std::vector<PrefEntry> All() override;
  WriteHealth writeHealth() const override { return health_; }
  // Writes (SetInt and SetString calls) since creation.
  int writeCount() const { return writes_; }

 private:
  WriteHealth health_;
  std::vector<PrefEntry> entries_;  // sorted by key
  std::vector<PrefEntry> snapshot_;
  int depth_ = 0;
  int writes_ = 0;
  PrefEntry* FindEntry(std::string_view key);
  void Put(std::string_view key, std::variant<int32_t, std::string> v);
};

// One SQLite file in WAL mode; every write is its own committed statement with bound
// parameters, so it is on disk when the call returns. One store holds a save at a time (a
// lock file beside it); a write that fails is kept in memory, read back, and saved later.
class SqlitePrefs : public PrefStore {
 public:
  // Opens or creates the store at `path`. Only a damaged file (not a database, malformed,
  // failing its quick check, or without our table) is renamed aside ("<path>.broken-<time>"),
  // with a message naming both paths, and a fresh store starts. Any other failure (permission,
  // read-only file or folder, full disk, I/O error, locked by another program or held by
  // another copy of the game) leaves every file as it was and returns nullptr, with the reason
  // in plain words in `*why` and on stderr.
  static std::unique_ptr<SqlitePrefs> Open(const std::string& path, std::string* why = nullptr);
  // Every readable entry of the save at `path`, read without writing to it or moving it;
  // nullopt when it cannot be read (reason in `*why`). A missing file reads as no entries.
  static std::optional<std::vector<PrefEntry>> ReadWithoutWriting(const std::string& path,
                                                                  std::string* why);
  ~SqlitePrefs() override;
  int32_t GetInt(std::string_view key) override;
  void SetInt(std::string_view key, int32_t value) override;
  std::string GetString(std::string_view key) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) override;
  void BeginTransaction() override;
  void CommitTransaction() override;
  void RollbackTransaction() override;
  std::vector<PrefEntry> All() override;
  WriteHealth writeHealth() const override;
  int32_t AddInt(std::string_view key, int64_t delta) override;
  void RetryFailedWrites() override;
  const std::string& path() const { return path_; }
  // Where a broken file was moved by Open, or "" when none was.
  const std::string& quarantinedPath() const { return quarantined_; }

  struct Impl;

 private:
  explicit SqlitePrefs(std::unique_ptr<Impl> impl, std::string path);
  std::unique_ptr<Impl> impl_;
  std::string path_;
  std::string quarantined_;
};

// The game's door to the store.
struct Prefs {
  // Installs the store used from now on; returns the previous one.
  static std::unique_ptr<PrefStore> Install(std::unique_ptr<PrefStore> store);
  // The installed store (a MemoryPrefs is installed if none was).
  static PrefStore& Store();
  static int32_t GetInt(std::string_view key) { return Store().GetInt(key); }
  static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
  static std::string GetString(std::string_view key) { return Store().GetString(key); }
  static void SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
  }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  // Whether writes are kept, for the save notice: the store's own failure first, else that of
  // the copy the platform keeps of the store's files (the browser's storage).
  static WriteHealth Health();
  // Set by the platform that copies the store's files elsewhere; saving until it says not.
  static void SetBackingHealth(WriteHealth health);
  // Adds in one step of the store: the sum saturates at the 32-bit limits. Returns the value
  // written.
  static int32_t AddInt(std::string_view key, int64_t delta) { return Store().AddInt(key, delta); }
  // Lets the installed store retry failed writes; cheap, for a periodic check.
  static void RetryFailedWrites() { Store().RetryFailedWrites(); }
};

// Adds with saturation at the 32-bit signed limits.
int32_t SaturatingAdd(int32_t a, int64_t delta);

// Writes inside the scope land together: committed at the end of the scope, rolled back if
// the scope is left by an exception.
class PrefsTransaction {
 public:
  PrefsTransaction();
  ~PrefsTransaction();
  PrefsTransaction(const PrefsTransaction&) = delete;
  PrefsTransaction& operator=(const PrefsTransaction&) = delete;

 private:
  int exceptions_;
};

}  // namespace engine
