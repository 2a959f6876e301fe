#include "core/source_tags.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <taglib/aifffile.h>
#include <taglib/id3v2tag.h>
#include <taglib/wavfile.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/source_reading.h"
#include "platform/text_encoding.h"
#include "support/image_bytes.h"
#include "support/print_carried_field.h"
#include "support/run_tool.h"
#include "support/sound_bytes.h"
#include "support/temporary_folder.h"
#include "support/wave_bytes.h"

namespace lumio {

namespace {

using lumio::test::RunTool;

SourceTags Tags(const std::string& path, AudioKind kind) {
  FileByteSource source(path);
  return ReadSourceTags(source, path, kind);
}

// A LIST/INFO chunk with the given sub-chunks, each body NUL-terminated as writers do.
std::string InfoList(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body = "INFO";
  for (const auto& [id, text] : fields) {
    const std::string terminated = text + '\0';
    body += test::Chunk(id, static_cast<std::uint32_t>(terminated.size())) + terminated;
    if (terminated.size() % 2 != 0) body += '\0';
  }
  return test::Chunk("LIST", static_cast<std::uint32_t>(body.size())) + body;
}

// A WAVE file whose INFO chunk follows its data, where most writers put it; its RIFF
// size counts every chunk, or is 0 as in a stream written before its size was known.
std::string TaggedWave(const std::string& info, bool sized = true) {
  std::string bytes =
      test::HeaderBlock({}) + test::Chunk("data", 400) + std::string(400, '\0') + info;
  if (sized) bytes.replace(4, 4, test::Le32(static_cast<std::uint32_t>(bytes.size() - 8)));
  return bytes;
}

std::string Repeated(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// A FLAC stream start whose comment block holds `entries` byte for byte (the flac tools
// refuse to write text that is not UTF-8).
std::string FlacWithComment(const std::vector<std::string>& entries) {
  std::string body =
      test::Le32(6) + "vendor" + test::Le32(static_cast<std::uint32_t>(entries.size()));
  for (const std::string& entry : entries) {
    body += test::Le32(static_cast<std::uint32_t>(entry.size())) + entry;
  }
  std::string bytes = test::FlacStart(44100, 2, 16, 44100);
  bytes[4] = '\0';  // STREAMINFO is no longer the last block
  const auto size = static_cast<std::uint32_t>(body.size());
  bytes += std::string{'\x84', static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                       static_cast<char>(size)};
  return bytes + body;
}

class SourceTagsTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    return temporary_.Write(name, bytes);
  }

  // A second of silence encoded by the real flac program, tagged with `tags`
  // ("NAME=value" each).
  std::string Flac(const std::string& name, const std::vector<std::string>& tags) {
    const std::string raw = Write(name + ".raw", std::string(176400, '\0'));
    std::vector<std::string> command{
        "flac",          "-s",           "-f",       "--force-raw-format", "--endian=little",
        "--sign=signed", "--channels=2", "--bps=16", "--sample-rate=44100"};
    for (const std::string& tag : tags) command.push_back("--tag=" + tag);
    command.insert(command.end(), {"-o", folder_ + name, raw});
    EXPECT_TRUE(RunTool(command)) << "flac could not make " << name;
    return folder_ + name;
  }

  // Appends `chunks` to the AIFF file at `path` and makes its FORM size count them.
  static void AppendAiffChunks(const std::string& path, const std::string& chunks) {
    ASSERT_TRUE(test::WriteFile(path, test::WithAiffChunks(test::ReadFile(path), chunks)));
  }

  const test::TemporaryFolder temporary_;
  const std::string folder_ = temporary_.Path() + "/";
};

// The six fields the list edits.
struct Six {
  std::string Title, Artist, Album, Date, TrackNumber, Comment;
};

void ExpectTags(const SourceTags& tags, const Six& expected) {
  EXPECT_EQ(tags.Title, expected.Title);
  EXPECT_EQ(tags.Artist, expected.Artist);
  EXPECT_EQ(tags.Album, expected.Album);
  EXPECT_EQ(tags.Date, expected.Date);
  EXPECT_EQ(tags.TrackNumber, expected.TrackNumber);
  EXPECT_EQ(tags.Comment, expected.Comment);
}

TEST_F(SourceTagsTest, FlacVorbisComments) {
  const std::string path =
      Flac("a.flac", {"TITLE=夜の歌", "ARTIST=一", "ARTIST=二", "ALBUM=アルバム", "DATE=2024-05-01",
                      "TRACKNUMBER=7", "DESCRIPTION=行1\n行2", "GENRE=none"});
  ExpectTags(Tags(path, AudioKind::Flac),
             {"夜の歌", "一; 二", "アルバム", "2024-05-01", "7", "行1\r\n行2"});
  // COMMENT wins over DESCRIPTION; a file without tags gives empty fields.
  const std::string both = Flac("b.flac", {"COMMENT=c", "DESCRIPTION=d"});
  EXPECT_EQ(Tags(both, AudioKind::Flac).Comment, "c");
  ExpectTags(Tags(Flac("c.flac", {}), AudioKind::Flac), {});
}

// Files are read on several threads while adding: every thread count must give each
// file exactly what reading it alone gives, in the order of the paths, with files that
// cannot be read marked so in their place.
TEST_F(SourceTagsTest, ReadingOnSeveralThreadsGivesWhatEachFileGivesInOrder) {
  const std::vector<std::string> kinds = {
      Flac("tagged.flac", {"TITLE=夜の歌", "ARTIST=歌手", "COMMENT=一行目"}),
      Write("info.wav", TaggedWave(InfoList({{"INAM", "\x96\xe9\x82\xcc\x89\xcc"}}))),
      Write("plain.wav", test::SilentWave(4000)),
      Write("not-really.flac", "x"),
      folder_ + "missing.wav",
  };
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) paths.push_back(kinds[(i * 7) % kinds.size()]);
  const PathRules rules{PathStyle::Posix, CodePage::Utf8};
  const auto read = [&](const std::string& path) { return ReadSource(path, rules); };
  for (const unsigned threads : {1u, 2u, 3u, 64u}) {
    SCOPED_TRACE(threads);
    const std::vector<SourceReading> readings = ReadSources(paths, read, threads);
    ASSERT_EQ(readings.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const SourceReading alone = ReadSource(paths[i], rules);
      EXPECT_EQ(readings[i].readable, alone.readable) << paths[i];
      EXPECT_EQ(readings[i].audio.InfoText, alone.audio.InfoText) << paths[i];
      EXPECT_EQ(readings[i].audio.PlayTime, alone.audio.PlayTime) << paths[i];
      const SourceTags& a = alone.tags;
      ExpectTags(readings[i].tags, {a.Title, a.Artist, a.Album, a.Date, a.TrackNumber, a.Comment});
      EXPECT_EQ(readings[i].tags.Carried, a.Carried);
    }
  }
  EXPECT_EQ(ReadSource(kinds[0], rules).tags.Title, "夜の歌");
  EXPECT_EQ(ReadSource(kinds[1], rules).tags.Title, "夜の歌");
  EXPECT_FALSE(ReadSource(kinds[4], rules).readable);
  EXPECT_TRUE(ReadSources({}, read, 4).empty());
}

TEST_F(SourceTagsTest, WaveInfoTextIsUtf8OrElseCp932) {
  struct Case {
    const char* name;
    std::string info;
    Six expected;
    bool sized = true;
  };
  const Case cases[] = {
      {"cp932.wav",
       InfoList({{"INAM", "\x96\xe9\x82\xcc\x89\xcc"},  // 夜の歌 in CP932
                 {"IART", "歌手"},
                 {"IPRD", "Album"},
                 {"ICRD", "1999"},
                 {"IPRT", "3"},
                 {"ICMT", "a\r\nb"}}),
       {"夜の歌", "歌手", "Album", "1999", "3", "a\r\nb"}},
      {"itrk.wav", InfoList({{"ITRK", "12"}, {"IPRT", "3"}}), {"", "", "", "", "12", ""}},
      {"stream.wav", InfoList({{"INAM", "流れ"}}), {"流れ", "", "", "", "", ""}, false},
      {"plain.wav", "", {}},
      // Cue labels in a LIST/adtl chunk before the INFO list.
      {"adtl.wav",
       test::Chunk("LIST", 18) + "adtl" + test::Chunk("labl", 6) + std::string("\1\0\0\0a\0", 6) +
           InfoList({{"INAM", "後"}}),
       {"後", "", "", "", "", ""}},
      {"long cp932.wav",
       InfoList({{"INAM", Repeated("\x96\xe9", 150)}}),  // 夜 150 times
       {Repeated("夜", 150), "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectTags(Tags(Write(c.name, TaggedWave(c.info, c.sized)), AudioKind::Wave), c.expected);
  }
  // Bytes that are neither UTF-8 nor CP932 never pass on as invalid UTF-8.
  const std::string broken = Write("broken.wav", TaggedWave(InfoList({{"INAM", "a\xff\xfe\x81"}})));
  const std::string title = Tags(broken, AudioKind::Wave).Title;
  EXPECT_TRUE(IsValidUtf8(title)) << title;
  EXPECT_EQ(title.substr(0, 1), "a");
}

TEST_F(SourceTagsTest, Id3ChunkComesBeforeTheOtherTexts) {
  const std::string wave =
      Write("id3.wav", TaggedWave(InfoList({{"INAM", "info"}, {"IART", "x"}})));
  {
    TagLib::RIFF::WAV::File file(wave.c_str(), false);
    file.ID3v2Tag()->setTitle(TagLib::String("題名", TagLib::String::UTF8));
    ASSERT_TRUE(file.save(TagLib::RIFF::WAV::File::ID3v2, TagLib::File::StripNone));
  }
  ExpectTags(Tags(wave, AudioKind::Wave), {"題名", "x", "", "", "", ""});

  // AIFF made by sox, with its own text chunks behind and an ID3 chunk added.
  const std::string aiff = folder_ + "a.aiff";
  ASSERT_TRUE(RunTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", aiff, "trim", "0", "1"}));
  AppendAiffChunks(aiff, test::AiffChunk("NAME", "name") +
                             test::AiffChunk("AUTH", "\x89\xcc\x8e\xe8") +
                             test::AiffChunk("ANNO", "one") + test::AiffChunk("ANNO", "two"));
  ExpectTags(Tags(aiff, AudioKind::Aiff), {"name", "歌手", "", "", "", "one\r\ntwo"});
  {
    TagLib::RIFF::AIFF::File file(aiff.c_str(), false);
    file.tag()->setTitle(TagLib::String("曲", TagLib::String::UTF8));
    file.tag()->setTrack(4);
    ASSERT_TRUE(file.save());
  }
  ExpectTags(Tags(aiff, AudioKind::Aiff), {"曲", "歌手", "", "", "4", "one\r\ntwo"});
}

// FLAC comments are taken field by field: text that is not UTF-8 is read as CP932 or
// with replacement characters, never dropped; the fields beyond the six keep their
// order, and the six keep the values they held several times.
TEST_F(SourceTagsTest, FlacFieldsAreDecodedOneByOneAndCarriedInOrder) {
  const struct {
    const char* name;
    std::vector<std::string> raw;  // the comment's entries, bytes as they are
    Six six;
    std::vector<CarriedField> carried;
    std::vector<CarriedField> several;
  } cases[] = {
      {"cp932",
       {"TITLE=\x96\xe9\x82\xcc\x89\xcc", "GENRE=\x89\x89\x89\xcc", "ALBUM=ok"},
       {"夜の歌", "", "ok", "", "", ""},
       {{"GENRE", "演歌"}},
       {}},
      {"one invalid byte",
       {"TITLE=a\xff", "ALBUM=Album\xffx", "COMPOSER=z\xfe"},
       {"a\uFFFD", "", "Album\uFFFDx", "", "", ""},
       {{"COMPOSER", "z\uFFFD"}},
       {}},
      {"order, case and several values",
       {"genre=Rock", "ARTIST=a", "ALBUMARTIST=x", "Genre=Pop", "artist=b", "DESCRIPTION=d"},
       {"", "a; b", "", "", "", "d"},
       {{"GENRE", "Rock"}, {"ALBUMARTIST", "x"}, {"GENRE", "Pop"}},
       {{"ARTIST", "a"}, {"ARTIST", "b"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(std::string(c.name) + ".flac", FlacWithComment(c.raw));
    const SourceTags tags = Tags(path, AudioKind::Flac);
    ExpectTags(tags, c.six);
    EXPECT_EQ(tags.Carried.Fields, c.carried);
    EXPECT_EQ(tags.Carried.SeveralValues, c.several);
  }
}

// Only a regular file (links followed) that begins as the image its name says stands in;
// one before it that does not is listed with the reason.
TEST_F(SourceTagsTest, ASourceWithoutPicturesTakesItsFoldersCover) {
  Write("key", "-----BEGIN OPENSSH PRIVATE KEY-----");
  Write("elsewhere.jpg", test::JpegBytes());
  const struct {
    const char* folder;
    // Each file's name and what it is: "jpeg", "png", "fifo", "->" and the file of the
    // test's folder it links to, or else its bytes.
    std::vector<std::pair<std::string, std::string>> files;
    std::string cover;  // empty: none
    std::string mime;
    std::vector<std::string> leftOut;  // the names before the cover, with the reason
  } cases[] = {
      {"names",
       {{"folder.png", "png"}, {"Cover.JPG", "jpeg"}, {"cover.txt", "jpeg"}},
       "Cover.JPG",
       "image/jpeg",
       {}},
      {"order",
       {{"album.jpeg", "jpeg"}, {"front.png", "png"}, {"zz.jpg", "jpeg"}},
       "front.png",
       "image/png",
       {}},
      {"none",
       {{"cover.gif", "img"}, {"notcover.jpg", "jpeg"}, {"cover.jpg.bak", "jpeg"}},
       "",
       "",
       {}},
      {"link to a key",
       {{"cover.jpg", "->key"}},
       "",
       "",
       {"cover.jpg (JPEG の画像ではありません)"}},
      {"link to an image", {{"cover.jpg", "->elsewhere.jpg"}}, "cover.jpg", "image/jpeg", {}},
      {"jpeg named png",
       {{"cover.png", "jpeg"}, {"front.jpg", "jpeg"}},
       "front.jpg",
       "image/jpeg",
       {"cover.png (PNG の画像ではありません)"}},
      {"text named png",
       {{"cover.png", "not a picture"}},
       "",
       "",
       {"cover.png (PNG の画像ではありません)"}},
      {"pipe", {{"cover.jpg", "fifo"}}, "", "", {"cover.jpg (通常のファイルではありません)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = folder_ + c.folder + "/";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    for (const auto& [name, what] : c.files) {
      if (what == "fifo") {
        ASSERT_EQ(::mkfifo((folder + name).c_str(), 0600), 0);
      } else if (what.starts_with("->")) {
        std::filesystem::create_symlink(folder_ + what.substr(2), folder + name);
      } else {
        Write(std::string(c.folder) + "/" + name, what == "jpeg"  ? test::JpegBytes()
                                                  : what == "png" ? test::PngBytes()
                                                                  : what);
      }
    }
    const std::string source = Write(std::string(c.folder) + "/a.wav", test::SilentWave(4000));
    const CarriedTags carried = Tags(source, AudioKind::Wave).Carried;
    std::vector<std::string> leftOut;
    for (const std::string& name : c.leftOut) leftOut.push_back(folder + name);
    EXPECT_EQ(carried.PicturesLeftOut, leftOut);
    if (c.cover.empty()) {
      EXPECT_TRUE(carried.Pictures.empty());
      continue;
    }
    ASSERT_EQ(carried.Pictures.size(), 1u);
    EXPECT_EQ(carried.Pictures[0].ImagePath, folder + c.cover);
    EXPECT_EQ(carried.Pictures[0].Mime, c.mime);
    EXPECT_EQ(carried.Pictures[0].Type, 3);
    EXPECT_EQ(carried.Pictures[0].Size, c.mime == "image/png" ? 24u : 20u);
  }
}

// Pictures that cannot be read whole are listed, never dropped without a word.
TEST_F(SourceTagsTest, PicturesThatCannotBeReadWholeAreListed) {
  // A FLAC picture block too short for its own head.
  std::string flac = test::FlacStart(44100, 2, 16, 44100);
  flac[4] = '\0';  // STREAMINFO is no longer the last block
  flac += std::string("\x86\x00\x00\x04", 4) + "junk";
  // A WAVE whose id3 chunk is longer than a tag read takes.
  constexpr std::uint32_t kLongId3 = (16 << 20) + 2;
  std::string wave = test::SilentWave(400) + test::Chunk("id3 ", kLongId3, kLongId3);
  wave.replace(4, 4, test::Le32(static_cast<std::uint32_t>(wave.size() - 8)));
  const struct {
    const char* name;
    std::string bytes;
    AudioKind kind;
    std::vector<std::string> leftOut;
  } cases[] = {
      {"damaged.flac", flac, AudioKind::Flac, {"画像 1 (画像のブロックが壊れています)"}},
      {"long.wav",
       wave,
       AudioKind::Wave,
       {"ID3 タグの 16 MB より後ろ (読み込む上限を超えています)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CarriedTags carried = Tags(Write(c.name, c.bytes), c.kind).Carried;
    EXPECT_TRUE(carried.Pictures.empty());
    EXPECT_EQ(carried.PicturesLeftOut, c.leftOut);
  }
}

}  // namespace
}  // namespace lumio
