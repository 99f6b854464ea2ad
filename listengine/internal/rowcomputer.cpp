/*
 * Turns each row as read into a ComputedRow for writing. A row is first converted into the
 * output's encoding when needed, which also collects the columns that lost characters. It is then
 * scanned for being blank or having cells past the header, checked for workbook notes, and given
 * to PersonCheck. The eTIN cell, the Prüfung text and the Fehler text are built last. The views in
 * a ComputedRow point into this object's buffers and the converter's scratch strings, so they hold
 * only until the next Compute.
 */
#include "listengine/internal/rowcomputer.h"

#include "core/cp1252.h"
#include "listengine/internal/listwriter.h"
#include "listengine/messagetext.h"

namespace kennfix::listengine::internal {
namespace {

constexpr std::string_view kTooManyCells = "Zeile hat mehr Spalten als die Kopfzeile";

}  // namespace

std::span<const std::string_view> RowConverter::Convert(const InputRow& row, Encoding output,
                                                        std::vector<std::size_t>& lostColumns)
{
    lostColumns.clear();
    // m_scratch only grows. Each column keeps its own buffer, because all of the returned views
    // must stay valid at once.
    if (m_scratch.size() < row.size())
        m_scratch.resize(row.size());
    m_cells.resize(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        bool lost = false;
        m_cells[i] = ConvertCell(row.cell(i), row.encoding, output, m_scratch[i], lost);
        if (lost)
            lostColumns.push_back(i);
    }
    return m_cells;
}

RowComputer::RowComputer(const DateSettings& dateSettings, int currentYear, const HeaderColumns& header,
                         Encoding output)
    : m_output(output), m_text(TextEncodingFor(output)), m_inputCount(header.count), m_columns(header.roles),
      m_person(dateSettings, currentYear)
{
    // The header names are quoted once for the whole list instead of for each message.
    for (const std::string& name : header.names)
        m_quotedNames.push_back(QuotedForMessage(name));
}

ComputedRow RowComputer::Compute(const InputRow& row)
{
    ComputedRow computed;
    const std::size_t n = row.size();
    if (n == 0) {
        // A blank line comes back as one.
        computed.blank = true;
        return computed;
    }
    // Mostly a row is in the output's encoding already: its cells stay as they were read.
    computed.cellsAsRead = InOutputEncoding(row);
    // Clearing m_lost here keeps AppendLostColumns quiet for rows that need no conversion.
    if (computed.cellsAsRead)
        m_lost.clear();
    else
        computed.converted = m_converter.Convert(row, m_output, m_lost);
    const auto column = [&](ColumnRole role) { return m_columns[static_cast<std::size_t>(role)]; };
    const auto cell = [&](ColumnRole role) {
        const std::optional<std::size_t> i = column(role);
        // A missing role, or a row shorter than its column, gives an empty cell, which PersonCheck
        // reports as missing.
        return i && *i < n ? row.cell(*i) : std::string_view();
    };

    // A row is blank when nothing but our own columns holds anything.
    bool blank = true;
    bool surplus = false;
    // The scan stops at the first surplus cell, or at the first filled cell once the row has no
    // more cells than the header. With 3 header columns and cells A,"","","",x, A clears blank and
    // x at index 4 sets surplus. Empty trailing cells never count as surplus.
    for (std::size_t i = 0; i < n && !(surplus || (!blank && n <= m_inputCount)); ++i) {
        if (IsBlankCell(row.cell(i)))
            continue;
        blank = false;
        surplus = i >= m_inputCount;
    }

    // m_result is reused, and blank rows skip Check, so it must be reset here.
    m_result.ok = false;
    m_result.etin.clear();
    m_result.error.clear();
    if (!blank) {
        if (surplus) {
            m_result.error = kTooManyCells;
        } else if (!NoteOnPersonCell(row, m_result.error)) {
            m_person.Check({cell(ColumnRole::FamilyName), cell(ColumnRole::FirstName), cell(ColumnRole::BirthDate),
                            row.encoding},
                           m_result);
        }
    }

    // The computed eTIN as text of the output: an ASCII one is that in every
    // encoding; Š and the like stay in a name code.
    std::string_view etinUtf8 = m_result.etin;
    std::string_view etinText = m_result.etin;
    // The eTIN comes in Windows-1252. An ASCII one already serves as UTF-8 and as output text. Any
    // other goes through UTF-8 for Prüfung and then into the text encoding.
    if (!IsAscii(m_result.etin)) {
        m_etinUtf8 = Windows1252ToUtf8(m_result.etin);
        m_etinText.clear();
        AppendOwnText(m_etinText, m_etinUtf8, m_text);
        etinUtf8 = m_etinUtf8;
        etinText = m_etinText;
    }

    computed.etinCell = etinText;
    if (const std::optional<std::size_t> stored = column(ColumnRole::StoredEtin)) {
        const std::string_view storedCell = cell(ColumnRole::StoredEtin);
        // The comparison needs a computed eTIN; without one the verdict stays None and no Prüfung
        // text is written.
        if (m_result.ok)
            computed.verdict = JudgeStoredEtin(storedCell, row.encoding, m_result.etin);
        // A stored eTIN is never changed; only an empty cell takes the computed one.
        if (!m_result.ok || !IsEmptyEtinCell(storedCell, row.encoding))
            computed.etinCell = *stored < n ? computed.cell(row, *stored) : std::string_view();
    }
    m_checkText.clear();
    if (computed.verdict.check != StoredEtinCheck::None) {
        m_checkUtf8.clear();
        AppendCheckText(m_checkUtf8, computed.verdict, etinUtf8);
        AppendOwnText(m_checkText, m_checkUtf8, m_text);
    }

    // Lost columns are reported even for an ok row, so Fehler can be filled beside a computed
    // eTIN.
    AppendLostColumns(m_result.error);
    m_errorText.clear();
    if (!m_result.error.empty())
        AppendOwnText(m_errorText, m_result.error, m_text);

    computed.blank = blank;
    computed.ok = m_result.ok;
    computed.lostCharacters = !m_lost.empty();
    computed.computedEtin = m_result.ok ? etinText : std::string_view();
    computed.checkText = m_checkText;
    computed.errorText = m_errorText;
    return computed;
}

// What a workbook's cell of a name or the date of birth holds beyond its
// text, when that is reason to refuse the row: the reason into error.
bool RowComputer::NoteOnPersonCell(const InputRow& row, std::string& error) const
{
    const auto is = [&](ColumnRole role, std::uint32_t i) { return m_columns[static_cast<std::size_t>(role)] == i; };
    // The first note that concerns a name or the birth date decides the row; notes on other
    // columns are skipped.
    for (const CellNote& note : row.notes) {
        const std::uint32_t i = note.column;
        const bool date = is(ColumnRole::BirthDate, i);
        const std::string shown = i < row.size() ? QuotedForMessage(row.cell(i)) : std::string();
        switch (note.kind) {
        case CellNoteKind::FormulaWithoutValue:
            if (!date && !is(ColumnRole::FamilyName, i) && !is(ColumnRole::FirstName, i))
                continue;
            // A column past the header's names is named by its number from 1: index 4 with 3 names
            // gives 5.
            error = "Spalte " + (i < m_quotedNames.size() ? m_quotedNames[i] : std::to_string(i + 1)) +
                    ": Formel ohne gespeicherten Wert (die Arbeitsmappe in der Tabellenkalkulation neu berechnen und "
                    "speichern)";
            return true;
        case CellNoteKind::NumberWithoutDateFormat:
            if (!date)
                continue;
            error = "Geburtsdatum ist eine Zahl ohne Datumsformat: " + shown;
            return true;
        case CellNoteKind::DateWithTime:
            if (!date)
                continue;
            error = "Geburtsdatum enthält eine Uhrzeit: " + shown;
            return true;
        case CellNoteKind::DateBefore1900:
            if (!date)
                continue;
            error = "Geburtsdatum liegt vor dem 01.01.1900 (Zahl " + shown + ")";
            return true;
        case CellNoteKind::NonexistentDate:
            if (!date)
                continue;
            error = "Geburtsdatum 29.02.1900 gibt es nicht (die Tabellenkalkulation zählt ihn dennoch)";
            return true;
        }
    }
    return false;
}

// Whether the row's cells are text of the output as they were read.
bool RowComputer::InOutputEncoding(const InputRow& row) const
{
    // Output in UTF-16 is never in its encoding here, so the converter always runs for it and
    // checks UTF-8 validity.
    return row.encoding == RowEncoding::Ascii || (row.encoding == RowEncoding::Utf8 && m_output == Encoding::Utf8) ||
           (row.encoding == RowEncoding::Windows1252 && m_output == Encoding::Windows1252);
}

// Names the columns that lost characters in Fehler.
void RowComputer::AppendLostColumns(std::string& error) const
{
    if (m_lost.empty())
        return;
    const auto name = [&](std::size_t i) {
        return i < m_quotedNames.size() ? m_quotedNames[i] : std::to_string(i + 1);
    };
    if (!error.empty())
        error += "; ";
    error += m_lost.size() == 1 ? "Spalte " : "Spalten ";
    for (std::size_t k = 0; k < m_lost.size(); ++k) {
        // For three lost columns this writes the first name, ", " and the second, then " und " and
        // the third.
        error += k == 0 ? "" : k + 1 == m_lost.size() ? " und " : ", ";
        error += name(m_lost[k]);
    }
    error += m_lost.size() == 1 ? " enthält" : " enthalten";
    error += " Zeichen, die ";
    error += EncodingName(m_output);
    error += " nicht darstellen kann";
}

}  // namespace kennfix::listengine::internal
