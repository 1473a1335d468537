/* Quendra reads and writes the tags, cover art and audio attributes of audio files. This header is its whole
 * interface, for C99 and C++; only its QUENDRA_TEXT literals need C11 in C outside Windows. A program that binds the
 * library at run time includes QuendraDefs.h.
 *
 * Text is UTF-16 and ends with a zero unit. A null text argument is the empty text.
 *
 * A null handle, a null record or output pointer, a tag type that a function does not serve and any failure inside
 * give the function's failure value: QUENDRA_ERROR_UNEXPECTED for a result code, -1 for an index, and otherwise 0,
 * QUENDRA_FALSE or null.
 *
 * What a function hands out belongs to the handle, and is one of two kinds:
 *   pinned  A copy. It lives until the handle is freed, or loads a file or memory with QUENDRA_TAG_AUTOMATIC.
 *   direct  The handle's own value. It lives until that is changed or deleted, which a load or a save may do too.
 * Arguments are copied before anything changes, so either kind may be passed back.
 *
 * A handle belongs to one thread at a time. Different handles may be used on different threads.
 */
#ifndef QUENDRA_QUENDRA_H
#define QUENDRA_QUENDRA_H

#include <stddef.h>
#include <stdint.h>

#if !defined(QUENDRA_BUILDING_LIBRARY)
#define QUENDRA_API extern
#elif defined(_WIN32)
#define QUENDRA_API __declspec(dllexport)
#else
#define QUENDRA_API __attribute__((visibility("default")))
#endif

/* One UTF-16 unit, and a literal made of them. Outside Windows such literals need C11 or C++. */
#if defined(_WIN32)
typedef wchar_t QuendraChar;
#define QUENDRA_TEXT(literal) L"" literal
#elif defined(__cplusplus)
typedef char16_t QuendraChar;
#define QUENDRA_TEXT(literal) u"" literal
#else
typedef uint_least16_t QuendraChar;
#define QUENDRA_TEXT(literal) u"" literal
#endif

/* C99 has neither unions without a name nor static assertions. */
#ifdef __GNUC__
#define QUENDRA_EXTENSION __extension__
#else
#define QUENDRA_EXTENSION
#endif
#define QUENDRA_ASSERT_SIZE(record, size) typedef char record##HasItsSize[sizeof(record) == (size) ? 1 : -1]

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Types and constants ---------------------------------------------------------------------------------------- */

typedef struct QuendraTags* QuendraHandle;
typedef struct QuendraImage* QuendraSaveHandle;

/* True is -1 in results. In arguments it is anything but 0. */
typedef int32_t QuendraBool;
enum { QUENDRA_FALSE = 0, QUENDRA_TRUE = -1 };

/* A format's own type reaches that format's items under its own field names, past the unified lists. */
typedef int32_t QuendraTagType;
enum {
  QUENDRA_TAG_NONE = 0,
  QUENDRA_TAG_AUTOMATIC = 1, /* The unified lists, into which a load merges all formats. */
  QUENDRA_TAG_APEV2 = 2,
  QUENDRA_TAG_FLAC = 3,
  QUENDRA_TAG_ID3V1 = 4,
  QUENDRA_TAG_ID3V2 = 5,
  QUENDRA_TAG_MP4 = 6,
  QUENDRA_TAG_OPUS_VORBIS = 7,
  QUENDRA_TAG_WAV = 8,
  QUENDRA_TAG_WMA = 9,
  QUENDRA_TAG_MP4_XTRA = 10 /* The attributes of an MP4 file's "Xtra" atom. */
};

typedef int32_t QuendraResult;
enum {
  QUENDRA_OK = 0,
  QUENDRA_ERROR_NO_TAG = 1,
  QUENDRA_ERROR_NO_INPUT = 2,
  QUENDRA_ERROR_NO_FRAMES = 3,
  QUENDRA_ERROR_FRAMES_EMPTY = 4,
  QUENDRA_ERROR_CANNOT_OPEN = 5,
  QUENDRA_ERROR_READ_FAILED = 6,
  QUENDRA_ERROR_WRITE_FAILED = 7,
  QUENDRA_ERROR_CORRUPT = 8,
  QUENDRA_ERROR_UNSUPPORTED_VERSION = 9,
  QUENDRA_ERROR_WRONG_FORMAT = 10,
  QUENDRA_ERROR_BASS_NOT_LOADED = 11,
  QUENDRA_ERROR_BASS_FUNCTION_MISSING = 12,
  QUENDRA_ERROR_TOO_LARGE = 13,
  QUENDRA_ERROR_NO_EXCLUSIVE_ACCESS = 14,
  QUENDRA_ERROR_WMA_RUNTIME_MISSING = 15,
  QUENDRA_ERROR_WMA_EDITOR_FAILED = 16,
  QUENDRA_ERROR_WMA_NO_HEADER_INFO = 17,
  QUENDRA_ERROR_WMA_COUNT_FAILED = 18,
  QUENDRA_ERROR_MP4_STCO_FAILED = 19,
  QUENDRA_ERROR_MP4_CO64_FAILED = 20,
  QUENDRA_ERROR_MEMORY_COPY_FAILED = 21,
  QUENDRA_ERROR_UNEXPECTED = 0xFFFF
};

/* The options, each with its first default and the tag types that reach it in a handle. */
enum {
  QUENDRA_OPTION_PADDING_SIZE = 1,                    /* 4096; FLAC, ID3V2, MP4, OPUS_VORBIS; AUTOMATIC sets all. */
  QUENDRA_OPTION_PARSE_OGG_PLAY_TIME = 2,             /* 1; AUTOMATIC, OPUS_VORBIS. */
  QUENDRA_OPTION_PARSE_ID3V2_AUDIO_ATTRIBUTES = 3,    /* 1; AUTOMATIC, ID3V2. */
  QUENDRA_OPTION_MP4_KEEP_PADDING = 4,                /* 1; MP4. */
  QUENDRA_OPTION_PARSE_WAVPACK_AUDIO_ATTRIBUTES = 5,  /* 0; AUTOMATIC. */
  QUENDRA_OPTION_PARSE_MUSEPACK_AUDIO_ATTRIBUTES = 6, /* 0; AUTOMATIC. */
  QUENDRA_OPTION_DEEP_OPUS_BIT_RATE_SCAN = 7,         /* 0; AUTOMATIC, OPUS_VORBIS. */
  QUENDRA_OPTION_PARSE_COVER_ARTS = 8,                /* 1; AUTOMATIC, ID3V2, MP4. */
  QUENDRA_OPTION_PARSE_AUDIO_ATTRIBUTES = 9           /* 1; AUTOMATIC, ID3V2. */
};

enum { QUENDRA_PRIORITY_COUNT = 9, QUENDRA_POST_TIMER_COUNT = 8 };

/* The selectors of Quendra_GetAudioAttributes. */
enum {
  QUENDRA_SELECTOR_GENERIC = 0,
  QUENDRA_SELECTOR_FLAC = 1,
  QUENDRA_SELECTOR_MPEG = 2,
  QUENDRA_SELECTOR_DSF = 3,
  QUENDRA_SELECTOR_WAVE = 4,
  QUENDRA_SELECTOR_AIFF = 5,
  QUENDRA_SELECTOR_MP4 = 6,
  QUENDRA_SELECTOR_OPUS = 7,
  QUENDRA_SELECTOR_VORBIS = 8,
  QUENDRA_SELECTOR_WMA = 9,
  QUENDRA_SELECTOR_WAVPACK = 10,
  QUENDRA_SELECTOR_MUSEPACK = 11,
  QUENDRA_SELECTOR_DFF = 12
};

/* The attributes of Quendra_GetAudioAttribute. */
enum {
  QUENDRA_ATTRIBUTE_CHANNELS = 0,
  QUENDRA_ATTRIBUTE_SAMPLES_PER_SEC = 1,
  QUENDRA_ATTRIBUTE_BITS_PER_SAMPLE = 2,
  QUENDRA_ATTRIBUTE_PLAY_TIME = 3,
  QUENDRA_ATTRIBUTE_SAMPLE_COUNT = 4,
  QUENDRA_ATTRIBUTE_BIT_RATE = 5
};

/* The results of Quendra_GetAudioFormat. A WMA file is QUENDRA_CONTAINER_UNKNOWN. */
enum {
  QUENDRA_CONTAINER_UNKNOWN = 0,
  QUENDRA_CONTAINER_MONKEYS_AUDIO = 1,
  QUENDRA_CONTAINER_FLAC = 2,
  QUENDRA_CONTAINER_OGG_FLAC = 3,
  QUENDRA_CONTAINER_MPEG = 4,
  QUENDRA_CONTAINER_MP4 = 5,
  QUENDRA_CONTAINER_OPUS = 6,
  QUENDRA_CONTAINER_VORBIS = 7,
  QUENDRA_CONTAINER_THEORA = 8,
  QUENDRA_CONTAINER_WAVE = 9,
  QUENDRA_CONTAINER_RF64 = 10,
  QUENDRA_CONTAINER_AIFF = 11,
  QUENDRA_CONTAINER_AIFC = 12,
  QUENDRA_CONTAINER_DSDIFF = 13,
  QUENDRA_CONTAINER_DSF = 14,
  QUENDRA_CONTAINER_OPTIMFROG = 15,
  QUENDRA_CONTAINER_MUSEPACK = 16,
  QUENDRA_CONTAINER_WAVPACK = 17
};

/* The results of Quendra_FixWAVEFile. */
enum { QUENDRA_FIX_NOT_REPAIRED = 0, QUENDRA_FIX_REPAIRED = 1, QUENDRA_FIX_UNSUPPORTED = 2 };

/* QuendraExtTag.Kind of a unified tag: the ID3v2 frame, keyed by its description, that it is saved as. */
enum { QUENDRA_KIND_UNKNOWN = 0, QUENDRA_KIND_TXXX = 1, QUENDRA_KIND_WXXX = 2 };

/* QuendraExtTag.Kind of an ID3v2 frame. */
enum {
  QUENDRA_ID3V2_KIND_DEFAULT = 0, /* In: whatever the frame's ID calls for. Out: a list, or an unknown frame. */
  QUENDRA_ID3V2_KIND_TEXT = 1,
  QUENDRA_ID3V2_KIND_USER_DEFINED_TEXT = 2,
  QUENDRA_ID3V2_KIND_CONTENT = 3, /* A comment or lyrics, with language and description. */
  QUENDRA_ID3V2_KIND_URL = 4,
  QUENDRA_ID3V2_KIND_USER_DEFINED_URL = 5,
  QUENDRA_ID3V2_KIND_COUNTER = 6,
  QUENDRA_ID3V2_KIND_BINARY = 7 /* Shown as "BINARY" and its size. */
};

/* QuendraExtTag.Kind of an MP4 item. */
enum {
  QUENDRA_MP4_KIND_OTHER = 0, /* In: the value stays. */
  QUENDRA_MP4_KIND_TEXT = 1,
  QUENDRA_MP4_KIND_INTEGER8 = 2,
  QUENDRA_MP4_KIND_INTEGER16 = 3,
  QUENDRA_MP4_KIND_INTEGER32 = 4,
  QUENDRA_MP4_KIND_INTEGER48 = 5,
  QUENDRA_MP4_KIND_INTEGER64 = 6
};

/* The DataType of an "Xtra" attribute. */
enum { QUENDRA_XTRA_TEXT = 8, QUENDRA_XTRA_INTEGER = 19, QUENDRA_XTRA_DATE_TIME = 21, QUENDRA_XTRA_GUID = 72 };

/* QuendraCoverArtData.PictureFormat. */
enum {
  QUENDRA_PICTURE_UNKNOWN = 0,
  QUENDRA_PICTURE_JPEG = 1,
  QUENDRA_PICTURE_PNG = 2,
  QUENDRA_PICTURE_BMP = 3,
  QUENDRA_PICTURE_GIF = 4,
  QUENDRA_PICTURE_TIFF = 5
};

/* QuendraCoverArtData.Encoding. */
enum {
  QUENDRA_ENCODING_SINGLE_BYTE = 0,
  QUENDRA_ENCODING_UTF16 = 1, /* Without its byte-order mark; nearly always little-endian. */
  QUENDRA_ENCODING_UTF16BE = 2,
  QUENDRA_ENCODING_UTF8 = 3
};

/* ---- Records. They are packed, so take the address of none of their fields. ------------------------------------- */

#pragma pack(push, 1)

/* One tag with all that its format says about it. A field marked "-" is neither written nor read.
 *
 *   Tag type    Language or Index   Description     Kind                  DataType          ItemIndex
 *   AUTOMATIC   language            description     QUENDRA_KIND_*        position (out)    -
 *   ID3V2       language            description     QUENDRA_ID3V2_KIND_*  position (out)    -
 *   MP4         freeform "name"     freeform "mean" QUENDRA_MP4_KIND_*    "data" atom type  position (out)
 *   MP4_XTRA    empty (out)         empty (out)     0 (out)               QUENDRA_XTRA_*    position (out)
 *   the others  Index (out)         -               -                     -                 -
 */
typedef struct QuendraExtTag {
  const QuendraChar* Name;
  const QuendraChar* Value;
  /* In bytes. The getters count the terminator; for the setters one final zero unit is no part of the text. */
  int32_t ValueSize;
  QUENDRA_EXTENSION union {
    const QuendraChar* Language;
    int32_t Index;
  };
  const QuendraChar* Description;
  int32_t Kind;
  int32_t DataType;
  int32_t ItemIndex;
} QuendraExtTag;

/* One item as it is stored. */
typedef struct QuendraTagData {
  const QuendraChar* Name;
  const void* Data;
  int64_t DataSize;
  int32_t DataType; /* The format's own code; 0 for ID3v2. */
} QuendraTagData;

typedef struct QuendraCARTPostTimer {
  const QuendraChar* Usage; /* Up to four characters. */
  uint32_t Value;
} QuendraCARTPostTimer;

typedef struct QuendraCoverArtData {
  const QuendraChar* Name;
  const void* Data;
  int64_t DataSize;
  /* Beware: Quendra_GetCoverArt gives single-byte text for QUENDRA_TAG_APEV2, text in `Encoding` at any alignment for
   * QUENDRA_TAG_ID3V2, and null for QUENDRA_TAG_MP4. Only the handle that gave such text takes it back as it is. */
  const QuendraChar* Description;
  uint32_t CoverType;          /* In ID3v2's numbering: 3 is the front cover. */
  const QuendraChar* MIMEType; /* Null for APEv2, and for an MP4 picture of unknown format. */
  int32_t PictureFormat;
  uint32_t Width;
  uint32_t Height;
  uint32_t ColorDepth;
  uint32_t NoOfColors;
  int32_t Encoding; /* Out, for ID3v2 only. */
  int32_t Index;    /* Out: the position among all items for APEv2, ID3v2, Ogg and WMA, else the picture's number. */
} QuendraCoverArtData;

/* The records of Quendra_GetAudioAttributes, in the order of their selectors. Times are in seconds, and bit rates in
 * kbit/s unless they are a header's own field. Texts are pinned, but for those of DSDIFF, which are direct. */

typedef struct QuendraGenericAttributes {
  int32_t Channels;
  int32_t SamplesPerSec;
  int32_t BitsPerSample;
  double PlayTime;
  int64_t SampleCount;
  int32_t BitRate;
} QuendraGenericAttributes;

typedef struct QuendraFlacAttributes {
  int32_t Channels;
  int32_t SampleRate;
  int32_t BitsPerSample;
  int64_t Samples;
  double Playtime;
  double Ratio;
  const QuendraChar* ChannelMode;
  int32_t Bitrate;
} QuendraFlacAttributes;

/* The first frame's header, and what its Xing, Info or VBRI header says. In the five enumerations 0 is "unknown". */
typedef struct QuendraMPEGAttributes {
  int64_t Position;
  uint32_t Header;
  int32_t FrameSize;
  int32_t Version; /* 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5. */
  int32_t Layer;
  QuendraBool CRC;
  uint32_t BitRate;
  uint32_t SampleRate;
  QuendraBool Padding;
  QuendraBool _Private;
  int32_t ChannelMode;   /* 1 mono, 2 dual channel, 3 joint stereo, 4 stereo. */
  int32_t ModeExtension; /* 1 none, 2 intensity, 3 mid/side, 4 both. */
  QuendraBool Copyrighted;
  QuendraBool Original;
  int32_t Emphasis; /* 1 none, 2 50/15 microseconds, 3 CCITT J.17. */
  QuendraBool VBR;
  int64_t FrameCount;
  uint32_t Quality;
  int64_t Bytes;
  int64_t SampleCount;
} QuendraMPEGAttributes;

typedef struct QuendraDSFAttributes {
  uint32_t FormatVersion;
  uint32_t FormatID;
  int32_t ChannelType; /* 1 mono, 2 stereo, 3 three channels, 4 quad, 5 four channels, 6 five channels, 7 5.1. */
  uint32_t ChannelNumber;
  uint32_t SamplingFrequency;
  uint32_t BitsPerSample;
  uint32_t BlockSizePerChannel;
  double PlayTime;
  uint64_t SampleCount;
  int32_t BitRate;
} QuendraDSFAttributes;

typedef struct QuendraWAVEAttributes {
  int32_t FormatTag;
  int32_t Channels;
  uint32_t SamplesPerSec;
  uint32_t AvgBytesPerSec;
  int32_t BlockAlign;
  int32_t BitsPerSample;
  double PlayTime;
  uint64_t SampleCount;
  int32_t cbSize;
  int32_t ValidBitsPerSample;
  uint32_t ChannelMask;
  uint8_t SubFormat[16];
  int32_t BitRate;
} QuendraWAVEAttributes;

typedef struct QuendraAIFFAttributes {
  int32_t Channels;
  uint32_t SampleFrames;
  int32_t SampleSize;
  double SampleRate;
  uint8_t CompressionID[4];
  const QuendraChar* Compression;
  double PlayTime;
  int32_t BitRate;
} QuendraAIFFAttributes;

typedef struct QuendraMP4Attributes {
  int32_t AudioChannelCount;
  uint32_t AudioSampleRate;
  int32_t AudioResolution;
  double Playtime;
  int32_t BitRate;
} QuendraMP4Attributes;

typedef struct QuendraOpusAttributes {
  int32_t BitstreamVersion;
  int32_t ChannelCount;
  int32_t PreSkip;
  uint32_t SampleRate;
  int32_t OutputGain; /* The 16 bits of the header, without their sign. */
  int32_t MappingFamily;
  double PlayTime;
  int64_t SampleCount;
  int32_t BitRate;
} QuendraOpusAttributes;

typedef struct QuendraVorbisAttributes {
  uint8_t BitstreamVersion[4];
  int32_t ChannelMode; /* The number of channels. */
  int32_t SampleRate;
  int32_t BitRateMaximal;
  int32_t BitRateNominal;
  int32_t BitRateMinimal;
  int32_t BlockSize;
  double PlayTime;
  int64_t SampleCount;
  int32_t BitRate;
} QuendraVorbisAttributes;

typedef struct QuendraWMAAttributes {
  double Duration;
  int32_t BitRate;
} QuendraWMAAttributes;

typedef struct QuendraWavPackAttributes {
  int32_t FormatTag;
  int32_t Version;
  int32_t Channels;
  const QuendraChar* ChannelMode;
  int32_t SampleRate;
  int32_t Bits;
  double Bitrate;
  double Duration;
  int64_t Samples;
  int64_t BSamples;
  double Ratio;
  const QuendraChar* Encoder;
} QuendraWavPackAttributes;

typedef struct QuendraMusepackAttributes {
  uint8_t ChannelModeID;
  const QuendraChar* ChannelMode;
  int32_t FrameCount;
  uint16_t BitRate;
  uint8_t StreamVersion;
  const QuendraChar* StreamVersionText;
  int32_t SampleRate;
  uint8_t ProfileID;
  const QuendraChar* Profile;
  double Duration;
  const QuendraChar* Encoder;
  double Ratio;
} QuendraMusepackAttributes;

typedef struct QuendraDFFAttributes {
  const QuendraChar* FormatVersion;
  uint32_t SampleRate;
  int32_t ChannelNumber;
  const QuendraChar* CompressionName;
  uint64_t SampleCount;
  double PlayTime;
  uint32_t BitRate;
  uint64_t SoundDataLength;
  uint32_t DSTFramesCount;
  int32_t DSTFramesRate;
  double Ratio;
} QuendraDFFAttributes;

#pragma pack(pop)

QUENDRA_ASSERT_SIZE(QuendraChar, 2);
QUENDRA_ASSERT_SIZE(QuendraExtTag, 48);
QUENDRA_ASSERT_SIZE(QuendraTagData, 28);
QUENDRA_ASSERT_SIZE(QuendraCARTPostTimer, 12);
QUENDRA_ASSERT_SIZE(QuendraCoverArtData, 72);
QUENDRA_ASSERT_SIZE(QuendraGenericAttributes, 32);
QUENDRA_ASSERT_SIZE(QuendraFlacAttributes, 48);
QUENDRA_ASSERT_SIZE(QuendraMPEGAttributes, 96);
QUENDRA_ASSERT_SIZE(QuendraDSFAttributes, 48);
QUENDRA_ASSERT_SIZE(QuendraWAVEAttributes, 72);
QUENDRA_ASSERT_SIZE(QuendraAIFFAttributes, 44);
QUENDRA_ASSERT_SIZE(QuendraMP4Attributes, 24);
QUENDRA_ASSERT_SIZE(QuendraOpusAttributes, 44);
QUENDRA_ASSERT_SIZE(QuendraVorbisAttributes, 48);
QUENDRA_ASSERT_SIZE(QuendraWMAAttributes, 12);
QUENDRA_ASSERT_SIZE(QuendraWavPackAttributes, 76);
QUENDRA_ASSERT_SIZE(QuendraMusepackAttributes, 61);
QUENDRA_ASSERT_SIZE(QuendraDFFAttributes, 68);

/* ---- Handles ---------------------------------------------------------------------------------------------------- */

/* An empty handle with the library-wide defaults; null when memory is short. */
QUENDRA_API QuendraHandle Quendra_Create(void);

/* Ends the handle and every pointer that it gave out. False for a null handle. */
QUENDRA_API QuendraBool Quendra_Free(QuendraHandle handle);

/* Whether a tag of that format was loaded; with QUENDRA_TAG_AUTOMATIC, whether an automatic load found any. A WAV file
 * counts even without tags. Beware: for MP4 it is false again after a save. */
QUENDRA_API QuendraBool Quendra_Loaded(QuendraHandle handle, QuendraTagType tagType);

/* ---- Loading, saving and removing ------------------------------------------------------------------------------- */

/* QUENDRA_TAG_AUTOMATIC empties the handle, loads every format and merges them. It gives QUENDRA_OK for any file that
 * it read whole, tagged or not; QUENDRA_ERROR_CANNOT_OPEN for a file that is missing or cannot be opened;
 * QUENDRA_ERROR_NO_EXCLUSIVE_ACCESS for one that another program is writing; QUENDRA_ERROR_READ_FAILED when reading it
 * failed, and QUENDRA_ERROR_UNEXPECTED when memory ran out. After a failure a save over that file is refused.
 * Another type replaces that format alone, and with `parseTags` merges it into the unified lists. Beware: the result
 * is then the format's own code, which has only 0 for success in common with QuendraResult. */
QUENDRA_API int32_t Quendra_Load(QuendraHandle handle, const QuendraChar* fileName, QuendraTagType tagType,
                                 QuendraBool parseTags);

/* As Quendra_Load; the block is not needed afterwards. QUENDRA_ERROR_NO_INPUT for a null or empty block, and
 * QUENDRA_ERROR_WRONG_FORMAT for QUENDRA_TAG_WMA, which needs a file. QUENDRA_TAG_MP4_XTRA is not served. */
QUENDRA_API int32_t Quendra_LoadFromMemory(QuendraHandle handle, const void* address, uint64_t size,
                                           QuendraTagType tagType, QuendraBool parseTags);

/* Loads the tags of a channel of the BASS library, which the program must have loaded itself. Gives QUENDRA_OK,
 * QUENDRA_ERROR_BASS_NOT_LOADED or QUENDRA_ERROR_BASS_FUNCTION_MISSING. */
QUENDRA_API QuendraResult Quendra_LoadFromBASS(QuendraHandle handle, uint32_t channel);

/* Writes the unified lists: into one format, or with QUENDRA_TAG_AUTOMATIC into those that the file carries or calls
 * for. Gives QUENDRA_OK or the reason why not. A format whose load stopped at damage or at the limit of fields is not
 * saved over the file or block that it came from: QUENDRA_ERROR_CORRUPT, and the file is as it was. Removal works. */
QUENDRA_API QuendraResult Quendra_Save(QuendraHandle handle, const QuendraChar* fileName, QuendraTagType tagType);

/* As Quendra_Save, but a format's type writes that format's own items as they stand, not the unified lists. This is
 * the save for changes that were made with that type. QUENDRA_TAG_MP4 writes the "Xtra" attributes too. */
QUENDRA_API QuendraResult Quendra_SaveEx(QuendraHandle handle, const QuendraChar* fileName, QuendraTagType tagType);

/* These two save into a copy of the block, as Quendra_Save and Quendra_SaveEx do into a file. On QUENDRA_OK the new
 * image is in `data` and `dataSize`, and lives until `saveHandle` is freed, whatever becomes of the handle. On any
 * other result all three are zero. */
QUENDRA_API QuendraResult Quendra_SaveToMemory(QuendraHandle handle, const void* address, uint64_t size,
                                               QuendraTagType tagType, const void** data, uint64_t* dataSize,
                                               QuendraSaveHandle* saveHandle);
QUENDRA_API QuendraResult Quendra_SaveToMemoryEx(QuendraHandle handle, const void* address, uint64_t size,
                                                 QuendraTagType tagType, const void** data, uint64_t* dataSize,
                                                 QuendraSaveHandle* saveHandle);

/* Frees the image, if any, and sets the variable to null. Gives QUENDRA_OK. */
QUENDRA_API QuendraResult Quendra_FreeSaveHandle(QuendraSaveHandle* saveHandle);

/* Strips one kind of tag, or with QUENDRA_TAG_AUTOMATIC every kind. QUENDRA_ERROR_NO_INPUT for a missing file. */
QUENDRA_API QuendraResult Quendra_RemoveTag(const QuendraChar* fileName, QuendraTagType tagType);

/* The same in a copy of the block, with the outputs of Quendra_SaveToMemory. A null or empty block gives
 * QUENDRA_ERROR_UNEXPECTED. */
QUENDRA_API QuendraResult Quendra_RemoveTagFromMemory(const void* address, uint64_t size, QuendraTagType tagType,
                                                      const void** data, uint64_t* dataSize,
                                                      QuendraSaveHandle* saveHandle);

/* ---- Tags. A function that takes a name works on the first tag that has it. ------------------------------------- */

/* The value, pinned (direct for ID3v1). A name that is not there gives the empty text, but null for ID3v1 and ID3v2.
 * This function, Quendra_SetTag and Quendra_DeleteTag also reach the "BEXT ..." and "CART ..." fields of WAV. */
QUENDRA_API const QuendraChar* Quendra_GetTag(QuendraHandle handle, const QuendraChar* name, QuendraTagType tagType);

/* These two fill the record; false, with the record untouched, when there is no such tag or, by index, when an ID3v1
 * field is empty. Texts are pinned, but those of a unified tag and an ID3v1 value are direct.
 * Beware with ID3v2: `Kind` is read before it is written and says how to decode the frame, so set it to 0 before each
 * call; and Quendra_GetTagEx does not write `Name`. */
QUENDRA_API QuendraBool Quendra_GetTagEx(QuendraHandle handle, const QuendraChar* name, QuendraTagType tagType,
                                         QuendraExtTag* extTag);
QUENDRA_API QuendraBool Quendra_GetTagByIndexEx(QuendraHandle handle, int32_t index, QuendraTagType tagType,
                                                QuendraExtTag* extTag);

/* These two change the tag, or add it when there is none. False for a name that ID3v1 lacks, for a text that is
 * no value of an "Xtra" attribute's type, for a number that the format's field cannot hold, and for a `ValueSize` that
 * runs past readable memory. A null `Language` is "eng" in ID3v2; in MP4 a null `Language` or `Description` leaves
 * that child as it is, and `DataType` is stored whatever `Kind` is. In WMA each value of a record that holds zeros
 * goes into an attribute of its own. */
QUENDRA_API QuendraBool Quendra_SetTag(QuendraHandle handle, const QuendraChar* name, const QuendraChar* text,
                                       QuendraTagType tagType);
QUENDRA_API QuendraBool Quendra_SetTagEx(QuendraHandle handle, QuendraTagType tagType, const QuendraExtTag* extTag);

/* These two add a tag even when its name is taken, and give its index. For ID3v1 they set the field. */
QUENDRA_API int32_t Quendra_AddTag(QuendraHandle handle, const QuendraChar* name, const QuendraChar* text,
                                   QuendraTagType tagType);
QUENDRA_API int32_t Quendra_AddTagEx(QuendraHandle handle, QuendraTagType tagType, const QuendraExtTag* extTag);

/* The number of tags. ID3v1 always has 7, and the formats that keep pictures among their items count those too. */
QUENDRA_API int32_t Quendra_TagCount(QuendraHandle handle, QuendraTagType tagType);

/* True when there was such a tag. A unified tag goes from the formats too, so that no save brings it back. */
QUENDRA_API QuendraBool Quendra_DeleteTag(QuendraHandle handle, const QuendraChar* name, QuendraTagType tagType);
QUENDRA_API QuendraBool Quendra_DeleteTagByIndex(QuendraHandle handle, int32_t index, QuendraTagType tagType);

/* The stored bytes of an item (of its first value, in MP4), direct. False, with the record zeroed, when there is no
 * such item; the unified list and ID3v1 have none. The name is pinned for ID3v2 and MP4, and otherwise direct. */
QUENDRA_API QuendraBool Quendra_GetTagData(QuendraHandle handle, int32_t index, QuendraTagType tagType,
                                           QuendraTagData* tagData);

/* Replaces the item's bytes and data type and, except in MP4, its name. Nothing is checked. False when there is no
 * such item. */
QUENDRA_API QuendraBool Quendra_SetTagData(QuendraHandle handle, int32_t index, QuendraTagType tagType,
                                           const QuendraTagData* tagData);

/* The vendor string of the FLAC or Ogg comments, direct: valid until the vendor string changes, or the handle is
 * loaded again or freed. QUENDRA_TAG_AUTOMATIC gives that of the loaded one with the higher priority, and null when
 * neither is loaded. A save keeps the vendor string of the file that it writes, and the handle takes it from there. */
QUENDRA_API const QuendraChar* Quendra_GetVendor(QuendraHandle handle, QuendraTagType tagType);

/* QUENDRA_TAG_AUTOMATIC sets both. False for a format that has none. A save writes it only into a file whose
 * comments have no vendor string of their own, or into a new one: every other file keeps its own. */
QUENDRA_API QuendraBool Quendra_SetVendor(QuendraHandle handle, const QuendraChar* vendor, QuendraTagType tagType);

/* ---- Pictures. ID3v1, WAV and "Xtra" have none. `index` counts the pictures of the tag type from 0. ------------- */

/* The number of pictures. */
QUENDRA_API int32_t Quendra_CoverArtCount(QuendraHandle handle, QuendraTagType tagType);

/* Fills the record; false when there is no such picture. Beware: a picture that does not decode gives true and writes
 * nothing, so zero the record first; and see the warning at `Description`.
 * Take every pointer for direct. Each call for an Ogg picture pins a new copy of it, and deleting that picture frees
 * the first of them. */
QUENDRA_API QuendraBool Quendra_GetCoverArt(QuendraHandle handle, QuendraTagType tagType, int32_t index,
                                            QuendraCoverArtData* coverArt);

/* Writes the picture's bytes to a file, in place of any of that name. True when that is done. */
QUENDRA_API QuendraBool Quendra_GetCoverArtToFile(QuendraHandle handle, QuendraTagType tagType, int32_t index,
                                                  const QuendraChar* fileName);

/* True when there was such a picture. */
QUENDRA_API QuendraBool Quendra_DeleteCoverArt(QuendraHandle handle, QuendraTagType tagType, int32_t index);

/* These two replace a picture by the record, the second with the file's bytes for its data. A record without data
 * changes the other fields of a unified picture and the name of an APEv2 one, and fails in the other formats. After
 * false the pictures are as they were. */
QUENDRA_API QuendraBool Quendra_SetCoverArt(QuendraHandle handle, QuendraTagType tagType, int32_t index,
                                            const QuendraCoverArtData* coverArt);
QUENDRA_API QuendraBool Quendra_SetCoverArtFromFile(QuendraHandle handle, QuendraTagType tagType, int32_t index,
                                                    const QuendraChar* fileName, const QuendraCoverArtData* coverArt);

/* Gives the new picture's index. Only the unified list takes a record without data, and APEv2 under the name
 * "Cover Art (Front)", the one name by which APEv2 knows a picture that its bytes do not show to be one. */
QUENDRA_API int32_t Quendra_AddCoverArt(QuendraHandle handle, QuendraTagType tagType,
                                        const QuendraCoverArtData* coverArt);

/* Adds the file's bytes as a picture, and gives true, not an index. Beware: where Quendra_AddCoverArt wants data in
 * the record, so does this function, though it does not store them. */
QUENDRA_API QuendraBool Quendra_AddCoverArtFromFile(QuendraHandle handle, QuendraTagType tagType,
                                                    const QuendraChar* fileName, const QuendraCoverArtData* coverArt);

/* The next two fail unless FreeImage ("FreeImage.dll", "libfreeimage.so.3") can be loaded and decodes the picture.
 * `window` is the HWND whose device context is used. It may be null, and means nothing outside Windows. */

/* Adds a picture file with the MIME type, format, size and depth that decoding it shows, and gives its index. */
QUENDRA_API int32_t Quendra_AddCoverArtFromFileAutomatic(QuendraHandle handle, QuendraTagType tagType,
                                                         const QuendraChar* fileName, const QuendraChar* name,
                                                         const QuendraChar* description, int32_t coverType,
                                                         void* window);

/* Fills the record as Quendra_GetCoverArt does, and gives true with a bitmap that the caller owns. On Windows that is
 * an HBITMAP, for DeleteObject(). Elsewhere it is a packed device-independent bitmap (BITMAPINFOHEADER, colour masks
 * or palette, rows from the bottom up), for free().
 * When `width` and `height` are both above 0 the picture is scaled to that size, or with `keepAspectRatio` to fit
 * into it. `filter` is a FREE_IMAGE_FILTER. */
QUENDRA_API QuendraBool Quendra_GetCoverArtBitmapHandle(QuendraHandle handle, QuendraTagType tagType, int32_t index,
                                                        QuendraCoverArtData* coverArt, void** bitmapHandle,
                                                        int32_t width, int32_t height, QuendraBool keepAspectRatio,
                                                        int32_t filter, void* window);

/* ---- Options. A null handle stands for the library-wide defaults, which later handles start with. --------------- */

/* False for an unknown option, a tag type that does not reach it in a handle, and a negative padding. Of the value of
 * any other option the low byte is kept. Beware: every load sets the padding of ID3v2 back to 4096. */
QUENDRA_API QuendraBool Quendra_SetConfig(QuendraHandle handle, int32_t value, int32_t option, QuendraTagType tagType);

/* The value as it is kept, so 1 and not QUENDRA_TRUE for a switch that is on by default; 0 where there is none. */
QUENDRA_API int32_t Quendra_GetConfig(QuendraHandle handle, int32_t option, QuendraTagType tagType);

/* Takes QUENDRA_PRIORITY_COUNT tag types and gives true. In a merge an earlier format wins over a later one, and one
 * that is not listed is left out. The first default is FLAC, OPUS_VORBIS, MP4, WMA, ID3V2, APEV2, WAV, ID3V1, NONE. */
QUENDRA_API QuendraBool Quendra_SetTagLoadPriority(QuendraHandle handle, const QuendraTagType* priority);

/* ---- Audio ------------------------------------------------------------------------------------------------------ */

/* Fills the selector's record from the last load; a format that was not loaded gives zeros and null texts. Beware: the
 * result is always 0, and the WavPack and Musepack records are not written at all unless the option to parse them was
 * on and found a stream. */
QUENDRA_API int32_t Quendra_GetAudioAttributes(QuendraHandle handle, int32_t selector, void* attributes);

/* One field of QuendraGenericAttributes; 0 when it is not known. */
QUENDRA_API double Quendra_GetAudioAttribute(QuendraHandle handle, int32_t attribute);

/* The bytes that a format's items take; for ID3v2, those that the loaded tag took. QUENDRA_TAG_AUTOMATIC gives a sum
 * that includes the headers and padding of formats that are empty. */
QUENDRA_API int32_t Quendra_GetTagSize(QuendraHandle handle, QuendraTagType tagType);

/* These two give a QUENDRA_CONTAINER_* by the content, whatever the name. */
QUENDRA_API int32_t Quendra_GetAudioFormat(const QuendraChar* fileName);
QUENDRA_API int32_t Quendra_GetAudioFormatMemory(const void* address, uint64_t size);

/* ---- WAVE ------------------------------------------------------------------------------------------------------- */

/* The post timers of the "cart" chunk. False for an index outside 0 to 7. `Usage` is handed out pinned. */
QUENDRA_API QuendraBool Quendra_GetCARTPostTimer(QuendraHandle handle, int32_t index, QuendraCARTPostTimer* postTimer);
QUENDRA_API QuendraBool Quendra_SetCARTPostTimer(QuendraHandle handle, int32_t index,
                                                 const QuendraCARTPostTimer* postTimer);
QUENDRA_API QuendraBool Quendra_ClearCARTPostTimer(QuendraHandle handle, int32_t index);

/* Repairs, in place, a WAVE file whose size fields disagree with its content. Gives a QUENDRA_FIX_*; a missing file
 * and a failure are QUENDRA_FIX_NOT_REPAIRED. */
QUENDRA_API int32_t Quendra_FixWAVEFile(const QuendraChar* fileName);

#ifdef __cplusplus
}
#endif

#endif
