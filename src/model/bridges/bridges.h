// What carries values between a handle's codec objects and its unified lists, one bridge for each format.
#pragma once

#include <string_view>

#include "model/bridges/numbering.h"
#include "model/tags.h"

namespace quendra {

struct Bridge {
  // Merges the codec object into the unified lists, over what lower priorities have left there.
  void (*load)(TTags& tags);
  // Writes the unified lists into the codec object. Its fields that they do not name stay.
  void (*store)(TTags& tags);
  // Deletes what stands for the tag in the codec object.
  void (*deleteTag)(TTags& tags, const TTag& tag);
  // Deletes the total that the codec object stores together with a number.
  void (*deleteTotal)(TTags& tags, const Numbering& numbering);
};

extern const Bridge kAPEv2Bridge, kFlacBridge, kID3v1Bridge, kID3v2Bridge, kMP4Bridge, kOggBridge, kWAVBridge,
    kWMABridge;

// For a type in kFormats.
const Bridge& BridgeOf(TTagType format);

// Ends a save at a number that its field cannot hold, which would otherwise be wrapped or written as 0. A bridge
// calls it before it has changed the codec object.
[[noreturn]] void RefuseNumber();

// Deletes the tag and its items in every codec object, but leaves the totals that are stored with a number.
bool DeleteTagAndItems(TTags& tags, int index);

// The name tables. Stored names are compared exactly, unified ones in any case; a name without a row gives "".
std::u16string_view ID3v2FrameIDToTagName(TFrameID id);
std::u16string_view ID3v2FrameIDTextToTagName(std::u16string_view id);
std::u16string_view TagNameToID3v2FrameID(std::u16string_view name);
std::u16string_view MP4AtomIDToTagName(TAtomName id);
std::u16string_view MP4AtomTextToTagName(std::u16string_view id);
std::u16string_view TagNameToMP4AtomName(std::u16string_view name);
std::u16string_view WAVInfoIDToTagName(std::u16string_view id);
std::u16string_view TagNameToWAVInfoID(std::u16string_view name);
std::u16string_view WMAAttributeToTagName(std::u16string_view attribute);
std::u16string_view TagNameToWMAAttribute(std::u16string_view name);

// These append the pictures of any codec object to the unified list, and tell whether there were any. Only the one
// for MP4 heeds ParseCoverArts.
bool LoadAPEv2CoverArts(TTags& tags, const TAPEv2Tag& from);
bool LoadFlacCoverArts(TTags& tags, const TFlacTag& from);
bool LoadID3v2CoverArts(TTags& tags, const TID3v2Tag& from);
bool LoadMP4CoverArts(TTags& tags, const TMP4Tag& from);
bool LoadOggVorbisAndOpusCoverArts(TTags& tags, const TOpusTag& from);
bool LoadWMACoverArts(TTags& tags, const TWMATag& from);

// These tell whether a frame went.
bool ClearAllID3v2FramesByID(TID3v2Tag& codec, std::u16string_view id);
bool ClearAllID3v2FramesTXXXByDescription(TID3v2Tag& codec, std::u16string_view description);

}  // namespace quendra
