// Sources carrying more than the six edited fields, through the batch engine and the
// real oggenc: every field and picture reaches the output once, in the source's order,
// the user's edits win, and nothing depends on the length of the encoder's arguments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <unistd.h>

#include <QSignalSpy>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/file_data_list.h"
#include "core/settings_store.h"
#include "encode/child/command_line.h"
#include "encode/run/batch_plan.h"
#include "encode/run/batch_run.h"
#include "encode/run/clock.h"
#include "encode_test_support.h"
#include "platform/file_system.h"
#include "support/add_sources.h"
#include "support/current_folder_guard.h"
#include "support/image_bytes.h"
#include "support/output_tags.h"
#include "support/print_carried_field.h"
#include "support/run_tool.h"
#include "support/temporary_folder.h"

namespace lumio {

namespace {

using test::RunTool;
using Fields = std::vector<CarriedField>;

using test::OutputTags;
using test::Picture;
using test::ReadOutput;

TagLib::String Utf8(const std::string& text) { return TagLib::String(text, TagLib::String::UTF8); }

TagLib::ID3v2::AttachedPictureFrame* Apic(const Picture& picture) {
  auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
  frame->setType(static_cast<TagLib::ID3v2::AttachedPictureFrame::Type>(picture.type));
  frame->setMimeType(Utf8(picture.mime));
  frame->setDescription(Utf8(picture.description));
  frame->setPicture(TagLib::ByteVector(picture.bytes.data(), picture.bytes.size()));
  return frame;
}

void AddText(TagLib::ID3v2::Tag& tag, const char* id, const std::string& text) {
  auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
  frame->setText(Utf8(text));
  tag.addFrame(frame);
}

std::string Noise(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<char>(seed >> 16);
  }
  return bytes;
}

class CarriedTagsIntegration : public ::testing::Test {
 protected:
  void SetUp() override {
    oggenc_ = FindOnSearchPath("oggenc");
    if (oggenc_.empty()) GTEST_SKIP() << "oggenc is not installed";
    settings_.WriteBool("Options", "SetEncoderPlace", true);
    settings_.WriteString("Options", "EncoderPlace", oggenc_);
    settings_.WriteBool("Options", "SameOutput", true);
    settings_.WriteInteger("EncodeOption", "UseOption", 2);
    ASSERT_TRUE(test::WriteFile(root_ + "silence.raw", std::string(88200, '\0')));
  }

  std::string Flac(const std::string& path, const std::vector<std::string>& tags) {
    std::vector<std::string> command{
        "flac",          "-s",           "-f",       "--force-raw-format", "--endian=little",
        "--sign=signed", "--channels=2", "--bps=16", "--sample-rate=44100"};
    for (const std::string& tag : tags) command.push_back("--tag=" + tag);
    command.insert(command.end(), {"-o", path, root_ + "silence.raw"});
    EXPECT_TRUE(RunTool(command));
    return path;
  }

  // Encodes every listed job and returns whether the batch completed.
  bool RunBatch() {
    MonotonicClock clock;
    auto checked = PrepareBatch(jobs_, settings_, "", NativePathRules());
    if (!std::holds_alternative<BatchPlan>(checked)) return false;
    BatchRun run(std::get<BatchPlan>(std::move(checked)), BuildOptionText(settings_),
                 {.parallel = 2}, clock, nullptr);
    QSignalSpy finished(&run, &BatchRun::Finished);
    run.Start();
    if (!finished.wait(60000)) return false;
    outcomes_ = finished.front().at(0).value<std::vector<JobOutcome>>();
    return finished.front().at(1).value<BatchSummary>().completed;
  }

  // Each job moves into its output folder, which goes with the test.
  const test::CurrentFolderGuard folderGuard_;
  std::string oggenc_;
  const test::TemporaryFolder dir_;
  const std::string root_ = dir_.Path() + "/";
  SettingsStore settings_{root_ + "lumio.ini"};
  FileDataList jobs_;
  std::vector<JobOutcome> outcomes_;
};

TEST_F(CarriedTagsIntegration, EverySourceFieldAndPictureArrivesOnceInOrder) {
  const std::string lyrics = std::string(200 * 1024, 'l') + "終";
  ASSERT_TRUE(test::WriteFile(root_ + "lyrics.txt", lyrics));
  const Picture front{3, "image/png", "表", Noise(3'000'000, 1)};
  const Picture back{4, "image/jpeg", "back", Noise(5000, 2)};
  // Named PNG, but its bytes are a JPEG's: it goes out as what its bytes are.
  const Picture named{5, "image/png", "named", test::JpegBytes(2000)};
  Picture shown = named;
  shown.mime = "image/jpeg";
  ASSERT_TRUE(test::WriteFile(root_ + "front.bin", front.bytes));
  ASSERT_TRUE(test::WriteFile(root_ + "back.bin", back.bytes));
  ASSERT_TRUE(test::WriteFile(root_ + "named.bin", named.bytes));
  const std::string flac =
      Flac(root_ + "full.flac",
           {"TITLE=元の題", "ARTIST=一", "ARTIST=二", "ALBUM=盤", "DATE=2024", "TRACKNUMBER=1",
            "GENRE=ロック", "ALBUMARTIST=皆", "DISCNUMBER=1", "MUSICBRAINZ_TRACKID=0a1b",
            "REPLAYGAIN_TRACK_GAIN=-3.20 dB", "DESCRIPTION=説明"});
  ASSERT_TRUE(
      RunTool({"metaflac", "--set-tag-from-file=LYRICS=" + root_ + "lyrics.txt",
               "--import-picture-from=3|image/png|表|16x16x24|" + root_ + "front.bin",
               "--import-picture-from=4|image/jpeg|back|16x16x24|" + root_ + "back.bin",
               "--import-picture-from=5|image/png|named|16x16x24|" + root_ + "named.bin", flac}));

  // A WAVE whose id3 chunk holds a genre and a picture, with an INFO genre behind that
  // the id3 chunk's own hides.
  const std::string wave = root_ + "id3.wav";
  ASSERT_TRUE(test::WriteToneWave(wave, 0.5));
  {
    TagLib::RIFF::WAV::File file(wave.c_str(), false);
    file.ID3v2Tag()->setTitle(Utf8("波"));
    AddText(*file.ID3v2Tag(), "TCON", "Jazz");
    file.ID3v2Tag()->addFrame(Apic(back));
    file.ID3v2Tag()->addFrame(Apic(named));
    file.InfoTag()->setGenre("Info genre");
    ASSERT_TRUE(file.save());
  }
  // An AIFF with an ID3 chunk, and a FLAC without pictures beside its folder's cover.
  const std::string aiff = root_ + "a.aiff";
  ASSERT_TRUE(RunTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", aiff, "trim", "0", "1"}));
  {
    TagLib::RIFF::AIFF::File file(aiff.c_str(), false);
    file.tag()->setArtist(Utf8("歌手"));
    AddText(*file.tag(), "TPE2", "Band");
    AddText(*file.tag(), "TCOM", "作曲者");
    ASSERT_TRUE(file.save());
  }
  ASSERT_TRUE(CreateFolder(root_ + "album"));
  const std::string bare = Flac(root_ + "album/bare.flac", {"TITLE=t", "GENRE=Pop"});
  const std::string cover = test::JpegBytes(1000);
  ASSERT_TRUE(test::WriteFile(root_ + "album/Cover.JPG", cover));
  ASSERT_TRUE(test::WriteFile(root_ + "album/zz-cover.png", "not this one"));

  // Two artists, which the user replaces with one.
  const std::string edited = Flac(root_ + "edited.flac", {"TITLE=e", "ARTIST=一", "ARTIST=二"});

  for (const std::string& path : {flac, wave, aiff, bare, edited}) {
    ASSERT_TRUE(test::AddSource(jobs_, path, settings_, root_)) << path;
  }
  jobs_.ApplyTag(TagField::Title, "新しい題名", {0});
  jobs_.ApplyTag(TagField::Artist, "三", {4});
  jobs_.ApplyTag(TagField::Date, "", {0});  // emptied: not written, not even from the source
  ASSERT_TRUE(RunBatch());

  const struct {
    std::string output;
    Fields fields;
    std::vector<Picture> pictures;
  } cases[] = {
      {root_ + "full.ogg",
       // The encoder writes the comment first.
       {{"COMMENT", "説明"},
        {"TITLE", "新しい題名"},
        {"ARTIST", "一"},
        {"ARTIST", "二"},
        {"ALBUM", "盤"},
        {"TRACKNUMBER", "1"},
        {"GENRE", "ロック"},
        {"ALBUMARTIST", "皆"},
        {"DISCNUMBER", "1"},
        {"MUSICBRAINZ_TRACKID", "0a1b"},
        {"REPLAYGAIN_TRACK_GAIN", "-3.20 dB"},
        {"LYRICS", lyrics}},
       {front, back, shown}},
      {root_ + "id3.ogg", {{"TITLE", "波"}, {"GENRE", "Jazz"}}, {back, shown}},
      {root_ + "a.ogg", {{"ARTIST", "歌手"}, {"ALBUMARTIST", "Band"}, {"COMPOSER", "作曲者"}}, {}},
      {root_ + "album/bare.ogg",
       {{"TITLE", "t"}, {"GENRE", "Pop"}},
       {{3, "image/jpeg", "", cover}}},
      {root_ + "edited.ogg", {{"TITLE", "e"}, {"ARTIST", "三"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const OutputTags tags = ReadOutput(c.output);
    EXPECT_EQ(tags.fields, c.fields);
    EXPECT_EQ(tags.pictures.size(), c.pictures.size());
    EXPECT_TRUE(tags.pictures == c.pictures);
  }
}

TEST_F(CarriedTagsIntegration, SettingsDecideWhatIsCarried) {
  const std::string picture = Noise(3000, 3);
  ASSERT_TRUE(test::WriteFile(root_ + "p.bin", picture));
  const std::string flac = Flac(root_ + "s.flac", {"TITLE=t", "GENRE=g"});
  ASSERT_TRUE(
      RunTool({"metaflac", "--import-picture-from=3|image/png||1x1x24|" + root_ + "p.bin", flac}));
  ASSERT_TRUE(test::AddSource(jobs_, flac, settings_, root_));
  const struct {
    const char* name;
    bool carryTags, carryPictures;
    int limitKB;
    Fields fields;
    std::size_t pictures;
  } cases[] = {
      {"everything", true, true, 4096, {{"TITLE", "t"}, {"GENRE", "g"}}, 1},
      {"picture over the limit", true, true, 2, {{"TITLE", "t"}, {"GENRE", "g"}}, 0},
      {"no pictures", true, false, 4096, {{"TITLE", "t"}, {"GENRE", "g"}}, 0},
      {"nothing carried", false, true, 4096, {{"TITLE", "t"}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.WriteBool("Options", "CarryTags", c.carryTags);
    settings_.WriteBool("Options", "CarryPictures", c.carryPictures);
    settings_.WriteInteger("Options", "PictureLimitKB", c.limitKB);
    ASSERT_TRUE(RunBatch());
    const OutputTags tags = ReadOutput(root_ + "s.ogg");
    EXPECT_EQ(tags.fields, c.fields);
    EXPECT_EQ(tags.pictures.size(), c.pictures);
  }
}

// A picture of the source that can no longer be read fails its job with a reason, and no
// output or hidden file is left.
TEST_F(CarriedTagsIntegration, AFailedFinishFailsTheJobAndLeavesNoFile) {
  ASSERT_TRUE(CreateFolder(root_ + "gone"));
  const std::string flac = Flac(root_ + "gone/f.flac", {"TITLE=t"});
  const std::string plain = test::ReadFile(flac);
  ASSERT_TRUE(test::WriteFile(root_ + "p.bin", test::PngBytes()));
  ASSERT_TRUE(
      RunTool({"metaflac", "--import-picture-from=3|image/png||1x1x24|" + root_ + "p.bin", flac}));
  ASSERT_TRUE(test::AddSource(jobs_, flac, settings_, root_));
  ASSERT_EQ(jobs_.Record(0).Carried.Pictures.size(), 1u);
  ASSERT_TRUE(test::WriteFile(flac, plain));  // the picture is gone from the source
  EXPECT_FALSE(RunBatch());
  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_FALSE(outcomes_[0].succeeded);
  EXPECT_EQ(outcomes_[0].reason, "引き継ぐタグを書き込めません: 画像を読めません: " + flac);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(root_ + "gone")) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"f.flac"});
}

// A folder image that is no longer a real image of its type when the output is finished
// (a pipe that would never end, a link to a private key) is left out and noted; the job
// still succeeds.
TEST_F(CarriedTagsIntegration, AFolderImageChangedAfterAddingIsLeftOutWithItsReason) {
  ASSERT_TRUE(test::WriteFile(root_ + "key", "-----BEGIN OPENSSH PRIVATE KEY-----"));
  settings_.WriteInteger("Options", "PictureLimitKB", 2);
  const struct {
    const char* name;
    std::function<void(const std::string&)> swap;  // what becomes of the cover
    std::string reason;
  } cases[] = {
      {"removed", [](const std::string& cover) { std::filesystem::remove(cover); },
       "ファイルがありません"},
      {"pipe",
       [](const std::string& cover) {
         std::filesystem::remove(cover);
         ASSERT_EQ(::mkfifo(cover.c_str(), 0600), 0);
       },
       "通常のファイルではありません"},
      {"link to a key",
       [this](const std::string& cover) {
         std::filesystem::remove(cover);
         std::filesystem::create_symlink(root_ + "key", cover);
       },
       "JPEG の画像ではありません"},
      {"grown past the limit",
       [](const std::string& cover) { ASSERT_TRUE(test::WriteFile(cover, test::JpegBytes(3000))); },
       "大きさが上限 2 KB を超えています"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = root_ + c.name + "/";
    ASSERT_TRUE(CreateFolder(folder));
    const std::string flac = Flac(folder + "f.flac", {"TITLE=t"});
    const std::string cover = folder + "cover.jpg";
    ASSERT_TRUE(test::WriteFile(cover, test::JpegBytes()));
    jobs_.Clear();
    ASSERT_TRUE(test::AddSource(jobs_, flac, settings_, root_));
    ASSERT_EQ(jobs_.Record(0).Carried.Pictures.size(), 1u);
    c.swap(cover);
    const bool completed = RunBatch();
    // A reader stuck on the pipe (the fault this guards against) is let go, so that the
    // test ends.
    if (const int writer = ::open(cover.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0) {
      ::close(writer);
    }
    ASSERT_TRUE(completed);
    ASSERT_EQ(outcomes_.size(), 1u);
    EXPECT_EQ(outcomes_[0].notes,
              std::vector<std::string>{"書き込まれない画像: " + cover + " (" + c.reason + ")"});
    const OutputTags tags = ReadOutput(folder + "f.ogg");
    EXPECT_EQ(tags.fields, (Fields{{"TITLE", "t"}}));
    EXPECT_TRUE(tags.pictures.empty());
  }
}

}  // namespace
}  // namespace lumio
