/*
 * Sets up, empties, copies and measures a whole handle. A new handle takes its options, load
 * priority and padding from libraryDefaults. Clearing and copying treat the codec objects and the
 * unified lists as two layers: the codec objects are handled one by one, and after a copy the
 * lists are built again from them by LoadTags.
 */
#include "model/tags.h"

#include <algorithm>

#include "model/defaults.h"
#include "streams/tag_markers.h"

namespace quendra {

TTags::TTags()
    : MP4KeepPadding(libraryDefaults.MP4KeepPadding),
      ParseWavPackAudioAttributes(libraryDefaults.ParseWavPackAudioAttributes),
      ParseMusePackAudioAttributes(libraryDefaults.ParseMusePackAudioAttributes),
      ParseAudioAttributes(libraryDefaults.ParseAudioAttributes),
      ParseCoverArts(libraryDefaults.ParseCoverArts) {
  std::ranges::copy(libraryDefaults.TagLoadPriority, TagLoadPriority.begin());
  const uint32_t padding = libraryDefaults.PaddingSize;
  FlacTag.PaddingSizeToWrite = padding;
  ID3v2Tag.PaddingToWrite = padding;
  MP4Tag.PaddingToWrite = padding;
  OggVorbisAndOpusTag.PaddingSizeToWrite = static_cast<int32_t>(padding);
  OggVorbisAndOpusTag.ParsePlayTime = libraryDefaults.ParseOggPlayTime;
}

void TTags::Clear() {
  DeleteAllTags();
  DeleteAllCoverArts();
  // These four say how CoverArts relates to the loaded formats, so they must not outlive the list.
  CoverArtsSource = ttNone;
  CoverArtsSkipped = false;
  CoverArtsElsewhere = false;
  MergedCoverArts.clear();
  APEv2Tag.Clear();
  FlacTag.Clear();
  ID3v1Tag.Clear();
  ID3v2Tag.Clear();
  MP4Tag.Clear();
  OggVorbisAndOpusTag.Clear();
  WAVTag.Clear();
  WMATag.Clear();
  SourceAudioAttributes.WAVPackAttributes.reset();
  SourceAudioAttributes.MusePackAttributes.reset();
  FileName.clear();
  Loaded = false;
  loadSources_ = {};
}

bool TTags::Assign(const TTags& source) try {
  // Clear would otherwise empty the source before it is copied.
  if (&source == this) return true;
  Clear();
  FileName = source.FileName;
  Loaded = source.Loaded;
  loadSources_ = source.loadSources_;
  if (source.IsLoaded(ttAPEv2)) APEv2Tag.Assign(source.APEv2Tag);
  if (source.IsLoaded(ttFlac)) {
    FlacTag.Assign(source.FlacTag);
    // This codec alone does not copy the flag, and the merge would pass it over.
    FlacTag.Loaded = true;
  }
  if (source.IsLoaded(ttID3v1)) ID3v1Tag.Assign(source.ID3v1Tag);
  if (source.IsLoaded(ttID3v2)) ID3v2Tag.Assign(source.ID3v2Tag);
  if (source.IsLoaded(ttMP4)) MP4Tag.Assign(source.MP4Tag);
  if (source.IsLoaded(ttOpusVorbis)) OggVorbisAndOpusTag.Assign(source.OggVorbisAndOpusTag);
  if (source.IsLoaded(ttWAV)) WAVTag.Assign(source.WAVTag);
  if (source.IsLoaded(ttWMA)) WMATag.Assign(source.WMATag);
  // Comes last, since it merges the codec objects filled above. The priority and options of this
  // handle apply, as those of the source are not copied.
  LoadTags();
  return true;
} catch (const std::exception&) {
  // Clear has already run, so the former content is gone and the handle may be partly filled.
  return false;
}

int64_t TTags::Size() const {
  int64_t size = 0;
  if (IsLoaded(ttAPEv2)) size += APEv2Tag.CalculateTagSize();
  if (IsLoaded(ttFlac)) size += FlacTag.CalculateTagSize(true);
  if (IsLoaded(ttID3v1)) size += kID3v1Size;
  // This and the WAV size are read from a field of the codec object, not calculated here.
  if (IsLoaded(ttID3v2)) size += ID3v2Tag.Size;
  if (IsLoaded(ttMP4)) size += MP4Tag.CalculateSize();
  if (IsLoaded(ttOpusVorbis)) size += OggVorbisAndOpusTag.CalculateTagSize(true);
  if (IsLoaded(ttWAV)) size += WAVTag.Size;
  if (IsLoaded(ttWMA)) size += WMATag.CalculateTagSize();
  return size;
}

}  // namespace quendra
