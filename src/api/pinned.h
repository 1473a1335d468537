// The copies that a handle keeps, so that the texts and pictures it has handed out outlive the call.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "model/tags.h"

namespace quendra {

class TPinnedStringList : public UserData {
 public:
  // The copy is followed by four zero characters. A text that is pinned already gives the same pointer again.
  const char16_t* PinString(std::u16string_view text);
  // -1 when the text is not pinned.
  int FindString(std::u16string_view text) const;
  void Clear();

 private:
  ItemList<std::u16string> list_;
  // The keys point into the list.
  std::unordered_map<std::u16string_view, int> positions_;
};

// An Ogg picture, which its codec holds as Base64 text only.
struct TPinnedCoverArt {
  Bytes Data;
  // The picture's number when the copy was made.
  int Index;
  TOpusVorbisCoverArtInfo Info;
};

class TPinnedCoverArtList : public UserData {
 public:
  // Always adds a copy, and gives its position.
  int PinCoverArt(Bytes picture, int index, const TOpusVorbisCoverArtInfo& info);
  // The position of the first copy that was made for this picture number, or -1.
  int Find(int index) const;
  bool Delete(int position) { return List.Delete(position); }
  void Clear() { List.Clear(); }

  ItemList<TPinnedCoverArt> List;
};

// The two lists are the user data of a handle.
void CreatePinnedLists(TTags& tags);
void ClearPinnedLists(TTags& tags);
inline TPinnedStringList& PinnedStrings(TTags& tags) { return static_cast<TPinnedStringList&>(*tags.User1); }
inline TPinnedCoverArtList& PinnedCoverArts(TTags& tags) { return static_cast<TPinnedCoverArtList&>(*tags.User2); }

}  // namespace quendra
