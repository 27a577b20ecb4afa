/*
 * Tests LeeValorIni, which reads one key of one section from the TOVRIN.INI in a given folder and
 * gives "(error)" when it cannot. Each test writes the file byte for byte into its own temporary
 * folder and then reads it through the fixture. That lets each test set exactly the line endings,
 * the encoding and the case of the file name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "database/modPrincipal.h"

namespace fs = std::filesystem;

namespace {

class LeeValorIniTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so no two tests share a
        // file. TearDown removes the folder whatever the outcome.
        folder_ = fs::temp_directory_path() /
                  ("tovrin-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& content, const std::string& name = "TOVRIN.INI") {
        // Binary mode keeps "\r\n" and raw bytes such as 0xE1 unchanged on every platform.
        std::ofstream(folder_ / name, std::ios::binary) << content;
    }
    std::string read(const std::string& section, const std::string& key) {
        return LeeValorIni(section, key, folder_.string());
    }

    fs::path folder_;
};

TEST_F(LeeValorIniTest, ReadsValuesAsTheProfileReaderDoes) {
    write("; barcode scale\r\n"
          "[General]\r\n"
          "ACTIVO=9\r\n"
          "[CODIGOBARRA]\r\n"
          "ACTIVO=  1   \r\n"
          "longitud = 13\r\n"
          "CODIGO=\r\n"
          "PLUPOSICION=\"  3 \"\r\n"
          "# not a key line\r\n"
          "PESOPOSICION=8\r\n"
          "PESOPOSICION=99\r\n"
          "[codigobarra]\r\n"
          "PESOLONGITUD=5\r\n");
    // The file also holds "[codigobarra]", which differs only in case from the first section, so
    // the PESOLONGITUD case shows a later matching section is ignored.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"CODIGOBARRA", "ACTIVO", "1"},         // blanks around the value dropped
        {"CodigoBarra", "LONGITUD", "13"},      // section and key without regard to case, blanks around '='
        {"CODIGOBARRA", "CODIGO", ""},          // present but empty
        {"CODIGOBARRA", "PLUPOSICION", "3"},    // quotes removed, then the blanks around the result
        {"CODIGOBARRA", "PESOPOSICION", "8"},   // the first key wins
        {"CODIGOBARRA", "PESOLONGITUD", "(error)"},  // only the first matching section is read
        {"CODIGOBARRA", "NOEXISTE", "(error)"},
        {"NOEXISTE", "ACTIVO", "(error)"},
        {"General", "ACTIVO", "9"},
    };
    for (const Case& c : cases) {
        // The streamed section/key names the failing case.
        EXPECT_EQ(read(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
}

TEST_F(LeeValorIniTest, MissingFileGivesError) { EXPECT_EQ(read("CODIGOBARRA", "ACTIVO"), "(error)"); }

TEST_F(LeeValorIniTest, FindsTheFileWhateverTheCaseOfItsName) {
    write("[CODIGOBARRA]\nACTIVO=1\n", "Tovrin.ini");
    EXPECT_EQ(read("CODIGOBARRA", "ACTIVO"), "1");
}

TEST_F(LeeValorIniTest, CutsLongValuesTo254Characters) {
    write("[S]\nK=" + std::string(300, 'x') + "\n");
    EXPECT_EQ(read("S", "K"), std::string(254, 'x'));
}

TEST_F(LeeValorIniTest, ReadsAWindows1252FileAsUtf8) {
    write("[S]\nK=Peso b\xe1scula \x80\n");
    EXPECT_EQ(read("S", "K"), "Peso báscula €");
}

TEST_F(LeeValorIniTest, AFileThatIsNotTextGivesError) {
    std::string garbage;
    // Mixes byte values, starting with a zero byte at i = 0, so the content cannot pass as text.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) & 0xFF);
    write(garbage);
    EXPECT_EQ(read("CODIGOBARRA", "ACTIVO"), "(error)");
}

TEST_F(LeeValorIniTest, AFolderWithBackslashesIsReadWithPathSeparators) {
    fs::create_directories(folder_ / "Suite");
    std::ofstream(folder_ / "Suite" / "TOVRIN.INI") << "[S]\nK=v\n";
    // The folder is given with a backslash before "Suite", yet the file is found where the
    // separator is '/'.
    EXPECT_EQ(LeeValorIni("S", "K", folder_.string() + "\\Suite"), "v");
}

}  // namespace
