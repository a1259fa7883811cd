// A SQLite VFS over the default one that fails chosen calls, as a full disk, a failing disk,
// a permission change or a lock held elsewhere would, and that can cut the power: writes not
// yet synced are lost. A test makes one FaultVfs, which is the default VFS until it goes.
#pragma once
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// The calls a fault can hit.
enum class VfsOp { kOpen, kRead, kWrite, kTruncate, kSync, kLock, kShmMap, kAccess, kDelete };
// The files a fault can hit; kShm stands for the shared-memory calls of the main file.
enum class VfsFile { kAny, kMain, kWal, kJournal, kShm };

struct VfsFault {
  VfsOp op;
  VfsFile file = VfsFile::kAny;
  int rc = SQLITE_IOERR;  // what the call returns
  int sysErrno = 0;       // what errno (and so sqlite3_system_errno) says with it
  int skip = 0;           // matching calls let through first
  int times = -1;         // matching calls that fail after those (-1: every one)
};

class FaultVfs {
 public:
  FaultVfs() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.iVersion = base_->iVersion;
    vfs_.zName = "fault";
    vfs_.pAppData = this;
    vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = &Open;
    vfs_.xDelete = &Delete;
    vfs_.xAccess = &Access;
    vfs_.xGetLastError = &GetLastError;
    vfs_.pNext = nullptr;
    methods_ = sqlite3_io_methods{};
    methods_.iVersion = 2;
    methods_.xClose = &Close;
    methods_.xRead = &Read;
    methods_.xWrite = &Write;
    methods_.xTruncate = &Truncate;
    methods_.xSync = &Sync;
    methods_.xFileSize = &FileSize;
    methods_.xLock = &Lock;
    methods_.xUnlock = &Unlock;
    methods_.xCheckReservedLock = &CheckReservedLock;
    methods_.xFileControl = &FileControl;
    methods_.xSectorSize = &SectorSize;
    methods_.xDeviceCharacteristics = &DeviceCharacteristics;
    methods_.xShmMap = &ShmMap;
    methods_.xShmLock = &ShmLock;
    methods_.xShmBarrier = &ShmBarrier;
    methods_.xShmUnmap = &ShmUnmap;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  // Adds a fault; faults are checked in the order added.
  void Fail(VfsFault f) { faults_.push_back(f); }
  // Drops every fault; calls go through again.
  void Clear() {
    faults_.clear();
    lastErrno_ = 0;
  }
  // Calls failed on purpose so far.
  int failures() const { return failures_; }
  // The main file opens read-only, as when its mode forbids writing.
  bool readOnlyMain = false;

  // From now on nothing reaches the disk: writes, truncations, syncs and deletions are
  // dropped (and reported as done). Close the connections, then RestorePower().
  void CutPower() { cut_ = true; }
  // Puts every file back as it was at its last sync (a file never synced is gone) and lets
  // calls reach the disk again.
  void RestorePower() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto& [path, image] : durable_) {
      if (!image) {
        fs::remove(path, ec);
        continue;
      }
      std::ofstream(path, std::ios::binary | std::ios::trunc) << *image;
      fs::remove(path + "-shm", ec);  // memory, not disk: rebuilt by the next opener
    }
    durable_.clear();
    cut_ = false;
  }

 private:
  struct File {
    sqlite3_file base;
    FaultVfs* owner;
    VfsFile kind;
    std::string* path;  // null for files without a name (temporary ones)
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static_assert(sizeof(File) % 8 == 0, "the real file after it must stay aligned");

  static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  int Inject(VfsOp op, VfsFile kind) {
    for (VfsFault& f : faults_) {
      if (f.op != op || (f.file != VfsFile::kAny && f.file != kind)) continue;
      if (f.skip > 0) {
        --f.skip;
        continue;
      }
      if (f.times == 0) continue;
      if (f.times > 0) --f.times;
      ++failures_;
      lastErrno_ = f.sysErrno;
      errno = f.sysErrno;
      return f.rc;
    }
    return SQLITE_OK;
  }

  static std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static VfsFile KindOf(int flags) {
    if (flags & SQLITE_OPEN_MAIN_DB) return VfsFile::kMain;
    if (flags & SQLITE_OPEN_WAL) return VfsFile::kWal;
    if (flags & SQLITE_OPEN_MAIN_JOURNAL) return VfsFile::kJournal;
    return VfsFile::kAny;
  }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                  int* outFlags) {
    auto* self = static_cast<FaultVfs*>(vfs->pAppData);
    File* f = Of(file);
    f->base.pMethods = nullptr;
    f->owner = self;
    f->kind = KindOf(flags);
    f->path = nullptr;
    if (int rc = self->Inject(VfsOp::kOpen, f->kind)) return rc;
    int use = flags;
    bool forceReadOnly = self->readOnlyMain && f->kind == VfsFile::kMain;
    if (forceReadOnly && (use & SQLITE_OPEN_READWRITE)) {
      use &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      use |= SQLITE_OPEN_READONLY;
    }
    int rc = self->base_->xOpen(self->base_, name, f->real(), use, outFlags);
    if (rc != SQLITE_OK) return rc;
    if (forceReadOnly && outFlags)
      *outFlags = (*outFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
    if (name && f->kind != VfsFile::kAny) {
      f->path = new std::string(name);
      if (!self->durable_.count(*f->path)) self->durable_[*f->path] = ReadWhole(*f->path);
    }
    f->base.pMethods = &self->methods_;
    return SQLITE_OK;
  }

  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    auto* self = static_cast<FaultVfs*>(vfs->pAppData);
    if (int rc = self->Inject(VfsOp::kDelete, VfsFile::kAny)) return rc;
    if (self->cut_) return SQLITE_OK;
    int rc = self->base_->xDelete(self->base_, name, syncDir);
    if (rc == SQLITE_OK && self->durable_.count(name)) self->durable_[name] = std::nullopt;
    return rc;
  }

  static int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    auto* self = static_cast<FaultVfs*>(vfs->pAppData);
    if (int rc = self->Inject(VfsOp::kAccess, VfsFile::kAny)) return rc;
    return self->base_->xAccess(self->base_, name, flags, out);
  }

  static int GetLastError(sqlite3_vfs* vfs, int n, char* out) {
    auto* self = static_cast<FaultVfs*>(vfs->pAppData);
    if (self->lastErrno_) return self->lastErrno_;
    return self->base_->xGetLastError ? self->base_->xGetLastError(self->base_, n, out) : 0;
  }

  static int Close(sqlite3_file* file) {
    File* f = Of(file);
    int rc = f->real()->pMethods ? f->real()->pMethods->xClose(f->real()) : SQLITE_OK;
    delete f->path;
    f->path = nullptr;
    return rc;
  }
  static int Read(sqlite3_file* file, void* buf, int n, sqlite3_int64 off) {
    File* f = Of(file);
    if (int rc = f->owner->Inject(VfsOp::kRead, f->kind)) return rc;
    return f->real()->pMethods->xRead(f->real(), buf, n, off);
  }
  static int Write(sqlite3_file* file, const void* buf, int n, sqlite3_int64 off) {
    File* f = Of(file);
    if (int rc = f->owner->Inject(VfsOp::kWrite, f->kind)) return rc;
    if (f->owner->cut_) return SQLITE_OK;
    return f->real()->pMethods->xWrite(f->real(), buf, n, off);
  }
  static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    File* f = Of(file);
    if (int rc = f->owner->Inject(VfsOp::kTruncate, f->kind)) return rc;
    if (f->owner->cut_) return SQLITE_OK;
    return f->real()->pMethods->xTruncate(f->real(), size);
  }
  static int Sync(sqlite3_file* file, int flags) {
    File* f = Of(file);
    if (int rc = f->owner->Inject(VfsOp::kSync, f->kind)) return rc;
    if (f->owner->cut_) return SQLITE_OK;
    int rc = f->real()->pMethods->xSync(f->real(), flags);
    if (rc == SQLITE_OK && f->path) f->owner->durable_[*f->path] = ReadWhole(*f->path);
    return rc;
  }
  static int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return Of(file)->real()->pMethods->xFileSize(Of(file)->real(), size);
  }
  static int Lock(sqlite3_file* file, int level) {
    File* f = Of(file);
    if (int rc = f->owner->Inject(VfsOp::kLock, f->kind)) return rc;
    return f->real()->pMethods->xLock(f->real(), level);
  }
  static int Unlock(sqlite3_file* file, int level) {
    return Of(file)->real()->pMethods->xUnlock(Of(file)->real(), level);
  }
  static int CheckReservedLock(sqlite3_file* file, int* out) {
    return Of(file)->real()->pMethods->xCheckReservedLock(Of(file)->real(), out);
  }
  static int FileControl(sqlite3_file* file, int op, void* arg) {
    return Of(file)->real()->pMethods->xFileControl(Of(file)->real(), op, arg);
  }
  static int SectorSize(sqlite3_file* file) {
    return Of(file)->real()->pMethods->xSectorSize(Of(file)->real());
  }
  static int DeviceCharacteristics(sqlite3_file* file) {
    return Of(file)->real()->pMethods->xDeviceCharacteristics(Of(file)->real());
  }
  static int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    File* f = Of(file);
    if (int rc = f->owner->Inject(VfsOp::kShmMap, VfsFile::kShm)) return rc;
    return f->real()->pMethods->xShmMap(f->real(), page, size, extend, out);
  }
  static int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return Of(file)->real()->pMethods->xShmLock(Of(file)->real(), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* file) {
    Of(file)->real()->pMethods->xShmBarrier(Of(file)->real());
  }
  static int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Of(file)->real()->pMethods->xShmUnmap(Of(file)->real(), deleteFlag);
  }

  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  std::vector<VfsFault> faults_;
  int failures_ = 0;
  int lastErrno_ = 0;
  bool cut_ = false;
  std::map<std::string, std::optional<std::string>> durable_;  // last synced bytes per file
};

}  // namespace test_support
