#pragma once
// A program folder of a test's own, holding the structure catalog "EstBDs.mdb"
// written from catalog source text (the format of tools/catalog/CatalogSource.h).
// While the object lives, RutaAplicacion names the folder; it is removed after.
//
//   testsupport::CatalogFixture folder(R"(
//       table tblEmpresa
//         COD_EMPRESA  smallint
//         index PK_tblEmpresa primary unique: COD_EMPRESA
//   )");
//
// The text's common indentation is removed first, so it may be written indented.

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// Writes the catalog source text as a Jet catalog file.
void writeCatalog(const std::filesystem::path& file, std::string_view catalogSource);

class CatalogFixture {
public:
    explicit CatalogFixture(std::string_view catalogSource);
    ~CatalogFixture();
    CatalogFixture(const CatalogFixture&) = delete;
    CatalogFixture& operator=(const CatalogFixture&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path catalogFile() const { return folder_ / "EstBDs.mdb"; }

private:
    std::filesystem::path folder_;
    std::string previousFolder_;
};

}  // namespace testsupport
