#include "streams/save_target.h"

#include <chrono>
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
    stream_.Handle().Close();
    if (!kept_) RemoveFile(path_);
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

fs::path UsualSibling(fs::path path, SiblingName name) {
  if (name == SiblingName::TmpExtension) return path.replace_extension(".tmp");
  return path += name == SiblingName::TildeAppended ? "~" : ".tmp";
}

// Not derived from the file's own name, which may be as long as a name can be.
fs::path UniqueSibling(fs::path path, int attempt) {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return path.replace_filename("quendra-" + std::to_string(ticks) + "-" + std::to_string(attempt) + ".tmp");
}

// Creating is exclusive, so no file of the user's is ever overwritten.
NewFile CreateSibling(const fs::path& path, SiblingName name, const File& model) {
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const fs::path sibling = attempt == 0 ? UsualSibling(path, name) : UniqueSibling(path, attempt);
    try {
      return {sibling, File::CreateLike(sibling, model)};
    } catch (const std::system_error&) {
      continue;
    }
  }
  throw SaveError(SaveFailure::CreateTemporary);
}

}  // namespace

SaveTarget::SaveTarget(std::u16string_view fileName, IfMissing ifMissing, SiblingName siblingName)
    : path_(NativePath(fileName)), siblingName_(siblingName) {
  if (ifMissing == IfMissing::Create && !FileExists(fileName)) return;
  source_ = &As(SaveFailure::Open, [&]() -> TStream& { return file_.emplace(File(*path_, FileMode::Update)); });
}

void SaveTarget::Apply(const Splice& splice) {
  As(SaveFailure::Write, [&] {
    splice.Validate(source_->Size());
    if (!path_) {
      ApplyToStream(splice);
    } else if (!file_) {
      CreateMissingFile(splice);
    } else if (splice.NeedsCopy(file_->Size())) {
      ReplaceFileByCopy(splice);
    } else {
      splice.ApplyInPlace(*file_);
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

void SaveTarget::ReplaceFileByCopy(const Splice& splice) {
  if (!IsExclusive()) throw SaveError(SaveFailure::NotExclusive);
  File& old = file_->Handle();
  const fs::path realPath = As(SaveFailure::CreateTemporary, [&] { return old.RealPath(*path_); });
  NewFile sibling = CreateSibling(realPath, siblingName_, old);
  sibling.Fill(splice, *file_);
  As(SaveFailure::Replace, [&] { sibling.Replace(old, realPath); });
}

}  // namespace quendra
