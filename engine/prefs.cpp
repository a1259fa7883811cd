#include "engine/prefs.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

namespace engine {
namespace {
std::unique_ptr<PrefStore>& Installed() {
  static std::unique_ptr<PrefStore> store;
  return store;
}
WriteHealth& Backing() {
  static WriteHealth health;
  return health;
}
}  // namespace

int32_t SaturatingAdd(int32_t a, int64_t delta) {
  // Compare against the room left instead of adding first: a + delta may not fit in 64 bits.
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  // With a = 2147483640 and delta = 10 the room left is 7, so the result is 2147483647.
  if (delta > 0 && delta > kMax - a) return int32_t(kMax);
  if (delta < 0 && delta < kMin - a) return int32_t(kMin);
  return int32_t(a + delta);
}

std::unique_ptr<PrefStore> Prefs::Install(std::unique_ptr<PrefStore> store) {
  auto old = std::move(Installed());
  Installed() = std::move(store);
  return old;
}

PrefStore& Prefs::Store() {
  if (!Installed()) Installed() = std::make_unique<MemoryPrefs>();
  return *Installed();
}

WriteHealth Prefs::Health() {
  WriteHealth own = Store().writeHealth();
  return own.saving ? Backing() : own;
}

void Prefs::SetBackingHealth(WriteHealth health) {
  Backing() = std::move(health);
}

int32_t PrefStore::AddInt(std::string_view key, int64_t delta) {
  int32_t v = SaturatingAdd(GetInt(key), delta);
  SetInt(key, v);
  return v;
}

PrefsTransaction::PrefsTransaction() : exceptions_(std::uncaught_exceptions()) {
  Prefs::Store().BeginTransaction();
}

PrefsTransaction::~PrefsTransaction() {
  // More exceptions in flight than at construction means this scope is being unwound; comparing
  // counts, instead of testing for any, lets a transaction opened during another unwinding still
  // commit.
  if (std::uncaught_exceptions() > exceptions_)
    Prefs::Store().RollbackTransaction();
  else
    Prefs::Store().CommitTransaction();
}

// ---- MemoryPrefs ----

MemoryPrefs::MemoryPrefs(std::vector<PrefEntry> entries, std::string unsavedReason,
                         std::string path) {
  for (PrefEntry& e : entries) Put(e.key, std::move(e.value));
  // Put counted the starting entries, so the counter goes back to zero.
  writes_ = 0;
  if (!unsavedReason.empty()) health_ = {false, std::move(unsavedReason), std::move(path)};
}

PrefEntry* MemoryPrefs::FindEntry(std::string_view key) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const PrefEntry& e, std::string_view k) { return e.key < k; });
  if (it != entries_.end() && it->key == key) return &*it;
  return nullptr;
}

void MemoryPrefs::Put(std::string_view key, std::variant<int32_t, std::string> v) {
  ++writes_;
  if (auto* e = FindEntry(key)) {
    e->value = std::move(v);
    return;
  }
  // The first key not less than the new one marks the spot that keeps the order.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const PrefEntry& e, std::string_view k) { return e.key < k; });
  entries_.insert(it, PrefEntry{std::string(key), std::move(v)});
}

int32_t MemoryPrefs::GetInt(std::string_view key) {
  auto* e = FindEntry(key);
  if (!e) return 0;
  if (auto* i = std::get_if<int32_t>(&e->value)) return *i;
  return 0;
}

void MemoryPrefs::SetInt(std::string_view key, int32_t value) {
  Put(key, value);
}

std::string MemoryPrefs::GetString(std::string_view key) {
  auto* e = FindEntry(key);
  if (!e) return {};
  if (auto* s = std::get_if<std::string>(&e->value)) return *s;
  return {};
}

void MemoryPrefs::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}

bool MemoryPrefs::HasKey(std::string_view key) {
  return FindEntry(key) != nullptr;
}

void MemoryPrefs::BeginTransaction() {
  // Only the outermost begin copies the entries, so a rollback at any depth undoes the whole nest.
  if (depth_++ == 0) snapshot_ = entries_;
}

void MemoryPrefs::CommitTransaction() {
  if (depth_ > 0) --depth_;
}

void MemoryPrefs::RollbackTransaction() {
  if (depth_ == 0) return;
  depth_ = 0;
  entries_ = snapshot_;
}

std::vector<PrefEntry> MemoryPrefs::All() {
  return entries_;
}

}  // namespace engine
