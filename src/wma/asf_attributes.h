// The four ASF objects that hold attributes: Content Description, Extended Content Description, Metadata and
// Metadata Library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wma/asf_header.h"
#include "wma/wma_attribute.h"

namespace quendra {

// A stored attribute that the editor does not offer, and writes back as it stands.
struct AsfKeptRecord {
  enum class Reason {
    // It belongs to one stream or to another language, and always stays.
    Foreign,
    // It has no value. It goes when its name gets one, or together with the last attribute.
    Empty,
    // It could not be added again. It goes together with the last attribute.
    Unusable,
  };

  Reason reason;
  std::u16string name;
  Guid object;
  AsfRange range;
};

// Where a stored attribute stands in the file. A save writes it back as it stands while its value is the same.
struct AsfPlace {
  Guid object;
  // The whole record; for a field of the Content Description, its text.
  AsfRange range;
  // A field's copy as a descriptor, which some writers add. It stays as long as the field.
  std::optional<AsfRange> copy;
};

struct AsfOffer {
  // In the runtime's form: a BOOL has four bytes, a string one terminator, and a picture is a packed record.
  WMAAttribute attribute;
  // None for an attribute that has been added.
  std::optional<AsfPlace> place;
};

// Whether an attribute in the runtime's form holds what the other holds, so that it may keep the other's place.
bool IsSameAsfAttribute(const WMAAttribute& attribute, const WMAAttribute& other);

struct AsfAttributes {
  std::vector<AsfOffer> offered;
  std::vector<AsfKeptRecord> kept;
  // Records could not be read: a length in an object is damaged, or its count leaves out records behind it.
  bool damaged = false;
};

// Whether an attribute in the runtime's form can be written to a file.
bool IsStorableAsfAttribute(std::u16string_view name, WMT_ATTR_DATATYPE type, ByteView value);

// A length that runs past its object, or an odd length of UTF-16 text, ends the walk of that object: where anything
// behind it begins is not known. The records in front of it are read, and so are the other objects.
AsfAttributes ReadAsfAttributes(TStream& stream, const AsfHeader& header);
// The kept records, and the offered attributes that have a place, are copied from the stream as they stand there: an
// attribute keeps its object, its record and its value's bytes. One that would stand in an earlier object than the
// value of its name before it would change their order, and is placed anew, as the added ones are. An object that
// would be empty is left out.
std::vector<AsfNewObject> BuildAsfAttributeObjects(TStream& stream, const AsfAttributes& attributes);

}  // namespace quendra
