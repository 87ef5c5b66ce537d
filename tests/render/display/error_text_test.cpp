/*
 * Checks the table that turns DirectDraw and Direct3D error codes into text, and the function that
 * formats an error message and keeps it. The lookup is tested with sample codes, then the table is
 * walked as a whole for its size, its exact set of keys and the wording of the 3D rows. Most codes
 * are 0x88760000 plus a decimal offset, so the tests list offsets and add the base. The report
 * tests share one global text buffer, which each report overwrites.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "render/display/error_text.h"

namespace velmora {
namespace {

// The code is unsigned because failure codes have the top bit set and would not fit a signed
// literal without narrowing. It is cast to HRESULT only at the call.
struct TextCase {
    uint32_t code;
    const char* text;
};

// Each row of the table below becomes a test of its own, so one wrong text does not hide the
// others.
class ErrorTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorTextTest, ReadsAsExpected) {
    EXPECT_STREQ(D3DAppErrorToString(HRESULT(GetParam().code)), GetParam().text);
}

// The first rows are codes that must fall through to the default text: gaps between known offsets,
// 794 just after the last one, the bare base and the plain value 1. The remaining texts are
// compared letter by letter, double spaces included, so any change of wording in the table fails
// here.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorTextTest,
    ::testing::Values(
        TextCase{0, "No error."}, TextCase{0x887602D6u, "Unrecognized error value."},  // 726
        TextCase{0x887602D9u, "Unrecognized error value."},                           // 729
        TextCase{0x887602DDu, "Unrecognized error value."},                           // 733
        TextCase{0x887602E7u, "Unrecognized error value."},                           // 743
        TextCase{0x8876031Au, "Unrecognized error value."},                           // 794
        TextCase{0x88760000u, "Unrecognized error value."}, TextCase{1, "Unrecognized error value."},
        TextCase{0x88760313u, "The file was not found."},  // 787
        TextCase{0x887602D7u, "D3DERR_TEXTURELOCKED"},     // 727
        TextCase{0x887602CAu, "D3DERR_EXECUTE_LOCKED"},    // 714
        TextCase{0x88760316u, "D3DRMERR_BADVALUE"},        // 790
        TextCase{0x80004001u, "Action not supported."}, TextCase{0x80004005u, "Generic failure."},
        TextCase{0x80070057u, "One or more of the parameters passed to the function are incorrect."},
        TextCase{0x88760082u, "DirectDraw received a pointer that was an invalid DIRECTDRAW object."},
        TextCase{0x887600D7u, "Surface doesn't currently have a color key"},
        TextCase{0x887600FAu, "Operation could not be carried out because there is no hardware present or available."},
        TextCase{0x88760180u, "Can only have ony color key active at one time for overlays."},
        TextCase{0x887601C2u, "Access to this surface is being refused because the surface memory is gone. The "
                              "DirectDrawSurface object representing this surface should have Restore called on it."},
        TextCase{0x8876021Cu, "Informs DirectDraw that the previous Blt which is transfering information to or from "
                              "this Surface is incomplete."},
        TextCase{0x8876023Eu, "Return if a clipper object is attached to the source surface passed into a BltFast call."},
        TextCase{0x88760248u, "Surface was not locked.  An attempt to unlock a surface that was not locked at all, or "
                              "by this process, has been attempted."},
        TextCase{0x887600B4u, "Operation could not be carried out because there is no alpha accleration hardware "
                              "present or available."}));

TEST(ErrorTable, OutOfMemoryCodesShareOneText) {
    // 0x17C is 380, the DirectDraw code for lack of video memory, and 0x8007000E is the general
    // COM code for lack of memory. They are two rows of the table with the same wording.
    EXPECT_STREQ(D3DAppErrorToString(HRESULT(0x8876017Cu)), D3DAppErrorToString(HRESULT(0x8007000Eu)));
    EXPECT_STREQ(D3DAppErrorToString(DDERR_OUTOFVIDEOMEMORY),
                 "DirectDraw does not have enough memory to perform the operation.");
}

TEST(ErrorTable, HasOneHundredThirtyDistinctCodesAndTheHostCodesAreInIt) {
    auto table = DisplayErrorTable();
    EXPECT_EQ(table.size(), 130u);
    std::set<uint32_t> codes;
    for (const ErrorTextRow& row : table) {
        // insert reports false in second when the code is already there, so a duplicate row fails
        // and is printed in hexadecimal. A duplicate would matter because a lookup by code could
        // return only one of the two texts.
        EXPECT_TRUE(codes.insert(row.code).second) << std::hex << row.code;
        EXPECT_GT(std::strlen(row.text), 0u);
    }
    // Codes named by their constants, so that a constant whose value differs from the key in the
    // table is noticed.
    for (HRESULT hr : {DDERR_SURFACELOST, DDERR_SURFACEBUSY, DDERR_INVALIDRECT, DDERR_NOTLOCKED, DDERR_WASSTILLDRAWING,
                       DDERR_INVALIDPIXELFORMAT, DDERR_NOTFLIPPABLE, DDERR_NOCOLORKEY, DDERR_OUTOFVIDEOMEMORY,
                       DDERR_PRIMARYSURFACEALREADYEXISTS, DDERR_INVALIDMODE, DDERR_INVALIDDIRECTDRAWGUID})
        EXPECT_STRNE(D3DAppErrorToString(hr), "Unrecognized error value.") << std::hex << uint32_t(hr);
    // The 3D and retained-mode rows read as their own names but for two.
    int named = 0;
    // 0x887602BC is offset 700, where the 3D codes begin. The lower bound keeps the DirectDraw and
    // COM rows out of the count.
    for (const ErrorTextRow& row : table)
        if (row.code >= 0x887602BCu && std::strncmp(row.text, "D3D", 3) == 0) ++named;
    // 26 rows from 700 to 750 and 13 from 781 to 793, less the one at 787, which reads as a
    // sentence: 38.
    EXPECT_EQ(named, 26 + 13 - 1);
}

// Compares the complete set of keys, so a code added to the table or dropped from it must be
// changed here as well.
TEST(ErrorTable, KeysAreExactlyTheKnownCodes) {
    // The generic COM codes whole, the rest as offsets from 0x88760000.
    std::set<uint32_t> expected = {0u, 0x80004001u, 0x80004005u, 0x8007000Eu, 0x80070057u};
    // Decimal offsets, as the DirectX headers number them: 380 becomes 0x8876017C. There are 125,
    // which with the five generic codes makes 130.
    const uint32_t offsets[] = {
        5, 10, 20, 40, 55, 90, 95, 100, 110, 120, 130, 145, 150, 160, 170, 180, 205, 210, 212, 215, 220, 225, 230,
        240, 250, 255, 260, 280, 290, 310, 316, 317, 320, 330, 335, 340, 350, 360, 380, 382, 384, 387, 400, 410,
        420, 430, 440, 450, 460, 470, 480, 490, 510, 520, 537, 540, 560, 561, 562, 563, 564, 565, 566, 567, 568,
        569, 570, 571, 572, 573, 574, 575, 576, 577, 578, 579, 580, 581, 582, 583, 584, 585, 586, 587, 588, 589,
        700, 701, 710, 711, 712, 713, 714, 715, 716, 717, 720, 721, 722, 723, 724, 725, 727, 728, 730, 731, 732,
        734, 740, 741, 742, 750, 781, 782, 783, 784, 785, 786, 787, 788, 789, 790, 791, 792, 793,
    };
    for (uint32_t n : offsets) expected.insert(0x88760000u + n);
    // Guards the list above: an offset typed twice would vanish in the set and leave fewer than
    // 130. It stops the test, since comparing against a faulty list would say nothing about the
    // table.
    ASSERT_EQ(expected.size(), 130u);
    std::set<uint32_t> actual;
    for (const ErrorTextRow& row : DisplayErrorTable()) actual.insert(row.code);
    EXPECT_EQ(actual, expected);
}

TEST(ErrorTable, ThreeDAndRetainedModeRowsReadAsTheirNames) {
    // Covers the 39 rows from offset 700 up. The entry for 787 is the one whose text is a sentence
    // instead of the constant's name.
    const std::pair<uint32_t, const char*> rows[] = {
        {700, "D3DERR_BADMAJORVERSION"},
        {701, "D3DERR_BADMINORVERSION"},
        {710, "D3DERR_EXECUTE_CREATE_FAILED"},
        {711, "D3DERR_EXECUTE_DESTROY_FAILED"},
        {712, "D3DERR_EXECUTE_LOCK_FAILED"},
        {713, "D3DERR_EXECUTE_UNLOCK_FAILED"},
        {714, "D3DERR_EXECUTE_LOCKED"},
        {715, "D3DERR_EXECUTE_NOT_LOCKED"},
        {716, "D3DERR_EXECUTE_FAILED"},
        {717, "D3DERR_EXECUTE_CLIPPED_FAILED"},
        {720, "D3DERR_TEXTURE_NO_SUPPORT"},
        {721, "D3DERR_TEXTURE_CREATE_FAILED"},
        {722, "D3DERR_TEXTURE_DESTROY_FAILED"},
        {723, "D3DERR_TEXTURE_LOCK_FAILED"},
        {724, "D3DERR_TEXTURE_UNLOCK_FAILED"},
        {725, "D3DERR_TEXTURE_LOAD_FAILED"},
        {727, "D3DERR_TEXTURELOCKED"},
        {728, "D3DERR_TEXTURE_NOT_LOCKED"},
        {730, "D3DERR_MATRIX_CREATE_FAILED"},
        {731, "D3DERR_MATRIX_DESTROY_FAILED"},
        {732, "D3DERR_MATRIX_SETDATA_FAILED"},
        {734, "D3DERR_SETVIEWPORTDATA_FAILED"},
        {740, "D3DERR_MATERIAL_CREATE_FAILED"},
        {741, "D3DERR_MATERIAL_DESTROY_FAILED"},
        {742, "D3DERR_MATERIAL_SETDATA_FAILED"},
        {750, "D3DERR_LIGHT_SET_FAILED"},
        {781, "D3DRMERR_BADOBJECT"},
        {782, "D3DRMERR_BADTYPE"},
        {783, "D3DRMERR_BADALLOC"},
        {784, "D3DRMERR_FACEUSED"},
        {785, "D3DRMERR_NOTFOUND"},
        {786, "D3DRMERR_NOTDONEYET"},
        {787, "The file was not found."},
        {788, "D3DRMERR_BADFILE"},
        {789, "D3DRMERR_BADDEVICE"},
        {790, "D3DRMERR_BADVALUE"},
        {791, "D3DRMERR_BADMAJORVERSION"},
        {792, "D3DRMERR_BADMINORVERSION"},
        {793, "D3DRMERR_UNABLETOEXECUTE"},
    };
    // A failure prints the decimal offset, which leads straight to the row above.
    for (const auto& [offset, text] : rows)
        EXPECT_STREQ(D3DAppErrorToString(HRESULT(0x88760000u + offset)), text) << offset;
}

TEST(ReportError, FormatsAppendsLineBreakAndStoresTheText) {
    // The line break inside the format stays a bare \n. Only the end of the message gets \r\n,
    // added by the function and not by the caller.
    D3DAppReportError("Enumeration of drivers failed.\n%s", D3DAppErrorToString(DDERR_INVALIDPARAMS));
    EXPECT_STREQ(D3DAppGetErrorText(),
                 "Enumeration of drivers failed.\nOne or more of the parameters passed to the function are "
                 "incorrect.\r\n");
    // Compares addresses, not contents: the getter returns the global buffer itself. The text is
    // therefore valid only until the next report, and a caller that needs it longer must copy it.
    EXPECT_EQ(D3DAppGetErrorText(), LastErrorText);
    D3DAppReportError("SetDisplayMode to %dx%dx%d failed\n%s", 800, 600, 16, D3DAppErrorToString(DDERR_INVALIDMODE));
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with this line. It also shows that the second report replaced the first instead of
    // being appended.
    EXPECT_EQ(std::string(LastErrorText).rfind("SetDisplayMode to 800x600x16 failed\n", 0), 0u);
}

TEST(ReportError, AnOverlongMessageIsCutButKeepsItsLineBreak) {
    // Longer than the message can hold, and passed through %s so that the cut applies to the
    // formatted result and not to the format.
    const std::string longText(600, 'x');
    D3DAppReportError("%s", longText.c_str());
    const std::string got = LastErrorText;
    // 253 characters of the message and the two of the line break; with the terminator that makes
    // 256. The check is an ASSERT because substr(253) throws on a string shorter than that.
    ASSERT_EQ(got.size(), 255u);
    // The cut leaves room for the line break, so even a truncated message ends its line.
    EXPECT_EQ(got.substr(253), "\r\n");
    EXPECT_EQ(got.substr(0, 253), std::string(253, 'x'));
}

}  // namespace
}  // namespace velmora
