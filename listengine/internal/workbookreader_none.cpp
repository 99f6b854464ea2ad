// Builds without the zip and XML libraries (Windows, the page, for now):
// a workbook gets a message instead of being read.

#include "listengine/errors.h"
#include "listengine/internal/workbookreader.h"

namespace kennfix::listengine::internal {

bool ReadsWorkbooks()
{
    return false;
}

void ReadWorkbook(std::string_view, const std::string&, RowSink&)
{
    throw ListError(0, "Arbeitsmappen (.xlsx) liest diese Ausgabe von Kennfix noch nicht. "
                       "Bitte in der Tabellenkalkulation als CSV speichern.");
}

}  // namespace kennfix::listengine::internal
