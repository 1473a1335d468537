#include "streams/save_target.h"

#include <string>
#include <system_error>

#include "streams/staged_stream.h"

namespace quendra {
namespace {

namespace fs = std::filesystem;

// Runs one step of a save; whatever goes wrong in it is that step's failure.
template <class Step>
decltype(auto) As(SaveFailure failure, Step step) {
  try {
    return step();
  } catch (const SaveError&) {
    throw;
  } catch (const std::exception&) {
    throw SaveError(failure);
  }
}

// A file that this save has created, and that goes again unless the save succeeds.
class NewFile {
 public:
  NewFile(fs::path path, File file) : path_(std::move(path)), stream_(std::move(file)) {}
  NewFile(NewFile&&) = delete;
  ~NewFile() {
    const bool named = stream_.Handle().HasName();
    stream_.Handle().Close();
    if (!kept_ && named) RemoveFile(path_);
  }

  void Fill(const Splice& splice, TStream& source) {
    splice.Render(source, stream_);
    stream_.Handle().FlushToDisk();
  }
  void Keep() { kept_ = true; }
  void Replace(File& old, const fs::path& oldPath) {
    stream_.Handle().Replace(path_, old, oldPath);
    Keep();
  }

 private:
  fs::path path_;
  TFileStream stream_;
  bool kept_ = false;
};

// The name of the copy that a save of the file at `path` makes. It is the same for every save of that file, so that
// a save, which holds the file locked against other writers, knows a file of that name for what an earlier save left.
// It is a hash of the file's own name, which a file of the user's has only by design, and of a fixed length, since the
// file's name may be as long as a name can be.
fs::path SiblingOf(fs::path path) {
  uint64_t hash = 0xCBF29CE484222325;  // FNV-1a
  const fs::path name = path.filename();
  for (const auto unit : name.native()) hash = (hash ^ static_cast<uint64_t>(unit)) * 0x100000001B3;
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string sibling = "quendra-";
  for (int shift = 60; shift >= 0; shift -= 4) sibling += kDigits[(hash >> shift) & 0xF];
  return path.replace_filename(sibling + ".tmp");
}

// Where the file that was opened as `path` stands, and so its copy: behind a symbolic link, at its end. The folder is
// flushed after the rename, so it must have a name, "." for a file named without one.
fs::path PlaceOf(const fs::path& path, const File& file) {
  const fs::path place = file.RealPath(path);
  return place.has_parent_path() ? place : "." / place;
}

// Only a plain file with no other name, as a copy is.
void RemoveLeftover(const fs::path& sibling) {
  std::error_code error;
  if (fs::symlink_status(sibling, error).type() == fs::file_type::regular && fs::hard_link_count(sibling, error) == 1)
    RemoveFile(sibling);
}

}  // namespace

SaveTarget::SaveTarget(std::u16string_view fileName, IfMissing ifMissing) : path_(NativePath(fileName)) {
  try {
    file_.emplace(File(*path_, FileMode::Update));
  } catch (const std::exception&) {
    // Asked only now, since most saves find the file there.
    if (ifMissing == IfMissing::Create && !FileExists(fileName)) return;
    throw SaveError(SaveFailure::Open);
  }
  source_ = &reads_.emplace(*file_);
}

void SaveTarget::Apply(const Splice& splice) {
  As(SaveFailure::Write, [&] {
    splice.Validate(source_->Size());
    if (!path_) {
      ApplyToStream(splice);
    } else if (!file_) {
      CreateMissingFile(splice);
    } else {
      const fs::path realPath = As(SaveFailure::CreateTemporary, [&] { return PlaceOf(*path_, file_->Handle()); });
      // Another process that has the file open may be saving it too.
      if (IsExclusive()) RemoveLeftover(SiblingOf(realPath));
      if (splice.NeedsCopy(file_->Size())) {
        ReplaceFileByCopy(splice, realPath);
      } else {
        splice.ApplyInPlace(*reads_);
      }
    }
  });
}

void SaveTarget::ApplyToStream(const Splice& splice) {
  auto* memory = dynamic_cast<TMemoryStream*>(source_);
  if (auto* staged = dynamic_cast<StagedStream*>(source_)) {
    staged->Stage(splice);
  } else if (memory != nullptr && splice.NeedsCopy(memory->Size())) {
    // Exchanging the whole image saves holding its old bytes a second time.
    TMemoryStream copy;
    copy.Reserve(memory->Size() + splice.Growth());
    splice.Render(*memory, copy);
    *memory = std::move(copy);
  } else {
    splice.ApplyInPlace(*source_);
  }
  source_->SetPosition(0);
}

void SaveTarget::CreateMissingFile(const Splice& splice) {
  NewFile file(*path_, As(SaveFailure::Open, [&] { return File(*path_, FileMode::CreateNew); }));
  file.Fill(splice, empty_);
  file.Keep();
}

void SaveTarget::ReplaceFileByCopy(const Splice& splice, const fs::path& realPath) {
  if (!IsExclusive()) throw SaveError(SaveFailure::NotExclusive);
  File& old = file_->Handle();
  const fs::path path = SiblingOf(realPath);
  // Creating is exclusive, so no file of the user's is ever overwritten.
  NewFile sibling(path, As(SaveFailure::CreateTemporary, [&] { return File::CreateLike(path, old); }));
  sibling.Fill(splice, *file_);
  As(SaveFailure::Replace, [&] { sibling.Replace(old, realPath); });
}

}  // namespace quendra
