/*
 * Wraps the core's eTIN calculation and the DateMask date field in plain C functions for the page.
 * UTF-8 input is converted to Windows-1252 for ComputeEtin, or to UTF-32 for the mask. Most
 * returned texts pass through Answer into one shared string, so such a pointer is valid only until
 * the next call that returns text. A mask is an opaque pointer from kf_mask_new that each kf_mask_
 * call casts back, and it is freed by kf_mask_delete.
 */
#include "web/api.h"

#include <string>

#include "entry/datemask.h"
#include "core/etin.h"

using namespace kennfix;

namespace {

// The one text handed back; the caller copies it before the next call.
std::string g_answer;

// Assigning a new answer replaces g_answer's contents, so a pointer returned earlier must not be
// used after this.
const char* Answer(std::string text)
{
    g_answer = std::move(text);
    return g_answer.c_str();
}

std::string Utf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

// When DecodeUtf8 reports length 0, the code appends U+FFFD and advances one byte, so a broken
// sequence still moves the scan forward.
std::u32string Utf32(std::string_view utf8)
{
    std::u32string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Character c = DecodeUtf8(utf8, pos);
        out += c.length ? c.codePoint : U'\uFFFD';
        pos += c.length ? c.length : 1;
    }
    return out;
}

DateMask& Mask(void* mask)
{
    return *static_cast<DateMask*>(mask);
}

// Any value other than 1 or 2, including negative or out-of-range values, gives day-month-year.
DateOrder OrderFrom(int order)
{
    switch (order) {
    case 1: return DateOrder::MonthDayYear;
    case 2: return DateOrder::YearMonthDay;
    default: return DateOrder::DayMonthYear;
    }
}

}  // namespace

extern "C" {

const char* kf_compute(const char* familyName, const char* firstName, const char* dateText, int separator,
                       int order, int currentYear)
{
    // The separator is narrowed to char here, while kf_mask_new takes it as char32_t.
    const DateSettings settings{static_cast<char>(separator), OrderFrom(order)};
    try {
        const EtinResult result = ComputeEtin(Utf8ToWindows1252(familyName).text, Utf8ToWindows1252(firstName).text,
                                              Utf8ToWindows1252(dateText).text, settings, currentYear);
        switch (result.kind) {
        case EtinResult::FamilyNameMissing: return Answer("N\tName fehlt");
        case EtinResult::FirstNameMissing: return Answer("V\tVorname fehlt");
        case EtinResult::Ok: break;
        }
        return Answer("E\t" + Windows1252ToUtf8(result.etin));  // Š and ’ are bytes of their own there
    } catch (const DateConversionError& e) {
        return Answer("D\t" + Windows1252ToUtf8(e.what()));  // it quotes the date text, which is Windows-1252
    }
}

int kf_can_be_name(const char* text)
{
    // A text counts as a name only when its Windows-1252 conversion left no character unmapped.
    return Utf8ToWindows1252(text).unmapped.empty() ? 1 : 0;
}

void* kf_mask_new(int separator, int order)
{
    return new DateMask(static_cast<char32_t>(separator), OrderFrom(order));
}

void kf_mask_delete(void* mask)
{
    delete static_cast<DateMask*>(mask);
}

const char* kf_mask_state(void* mask)
{
    const DateMask& m = Mask(mask);
    const DateMask::Range highlight = m.Highlight();
    // For example, caret 3, highlight start 3 and length 2 on a modified field gives
    // "3\t3\t2\t1\t" followed by the screen text.
    return Answer(std::to_string(m.Caret()) + '\t' + std::to_string(highlight.start) + '\t' +
                  std::to_string(highlight.length) + '\t' + (m.IsModified() ? "1" : "0") + '\t' +
                  Utf8(m.ScreenText()));
}

const char* kf_mask_field_text(void* mask)
{
    return Answer(Utf8(Mask(mask).FieldText()));
}

void kf_mask_focus_in(void* mask, int reason, int clickPosition)
{
    const DateMask::FocusReason reasons[] = {DateMask::FocusReason::Tab, DateMask::FocusReason::Click,
                                             DateMask::FocusReason::Other};
    // A reason outside 0 to 2 is treated as Other.
    Mask(mask).FocusIn(reasons[reason >= 0 && reason <= 2 ? reason : 2], clickPosition);
}

int kf_mask_leave(void* mask)
{
    return Mask(mask).Leave() == DateMask::LeaveResult::Passed ? 1 : 0;
}

void kf_mask_focus_out(void* mask)
{
    Mask(mask).FocusOut();
}

int kf_mask_press_enter(void* mask)
{
    return Mask(mask).PressEnter() == DateMask::LeaveResult::Passed ? 1 : 0;
}

void kf_mask_click(void* mask, int position)
{
    Mask(mask).Click(position);
}

int kf_mask_type(void* mask, uint32_t character)
{
    return Mask(mask).Type(character) == DateMask::KeyResult::Accepted ? 1 : 0;
}

void kf_mask_press(void* mask, int key)
{
    // Key values below 0 or beyond Escape are ignored and leave the mask unchanged.
    if (key >= 0 && key <= static_cast<int>(DateMask::Key::Escape))
        Mask(mask).Press(static_cast<DateMask::Key>(key));
}

const char* kf_mask_copy(void* mask)
{
    return Answer(Utf8(Mask(mask).Copy()));
}

const char* kf_mask_cut(void* mask)
{
    return Answer(Utf8(Mask(mask).Cut()));
}

void kf_mask_paste(void* mask, const char* text)
{
    Mask(mask).Paste(Utf32(text));
}

const char* kf_mask_refused_message()
{
    // This skips Answer, so the pointer does not depend on g_answer.
    return DateMask::kLeaveRefusedMessage.data();
}

}  // extern "C"
