// Hand-made Ogg pages and comment lists, built without the code under test.
#pragma once

#include <initializer_list>
#include <string_view>

#include "support/bytes.h"

namespace quendra {

struct PageHead {
  uint32_t number = 0;
  uint8_t flags = 0;
  uint32_t serial = 7;
  int64_t granule = 0;
};

Bytes Page(const PageHead& head, const Bytes& lacing, const Bytes& body);
// A page with one whole packet.
Bytes Page(const PageHead& head, const Bytes& packet);

// The same pages with their checksums made right again, after a test has changed bytes inside them.
Bytes Resealed(Bytes pages);

Bytes CommentList(std::string_view vendor, std::initializer_list<std::string_view> fields = {});

}  // namespace quendra
