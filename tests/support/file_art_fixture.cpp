/*
 * Builds the art block in two layers: labels 0 to 37 are either empty headers or shared entries
 * that give a place and point to a picture, and the pictures themselves follow from entry 38.
 * Pictures are first gathered as owners, each a place with its pixels; ownerOf then ties labels to
 * them, so several labels can show one picture. The dialog's panel and control map are drawn last
 * and stored after the owners. The order in which pictures are added must match the numbers in
 * ownerOf.
 */
#include "support/file_art_fixture.h"

#include "support/art_block_writer.h"
#include "support/button_captions.h"

#include <iterator>
#include <vector>

namespace velmora::test {
namespace {

// Full green in 5-5-5, the colour key of the box's notched corner.
constexpr uint16_t kKey555 = 0x03E0;

std::vector<uint16_t> Plain(int w, int h, uint16_t colour) { return std::vector<uint16_t>(size_t(w) * size_t(h), colour); }

std::vector<uint16_t> Box(int w, int h) {
    std::vector<uint16_t> p = Plain(w, h, kFileArtBoxFill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) p[size_t(y * w + x)] = kFileArtBoxEdge;
            // Comes after the edge test, since the corner lies within the edge too and the key has
            // to win.
            if (x < 3 && y < 3) p[size_t(y * w + x)] = kKey555;
        }
    return p;
}

// Halves all three channels in one shift; the mask drops the low bit that each channel spills into
// its neighbour. The button's 15, 11, 1 becomes 7, 5, 0, where without the mask green would be 21
// and blue 16.
uint16_t Dimmer(uint16_t c) { return uint16_t((c >> 1) & 0x3DEF); }

int W(const DisplayRect& r) { return r.right - r.left; }
int H(const DisplayRect& r) { return r.bottom - r.top; }

// A button of the colour with its word, bevelled like the builder's and
// the library's: lit along the top and left, shaded along the bottom and
// right.
std::vector<uint16_t> Captioned(const DisplayRect& r, uint16_t colour, const char* word) {
    const ButtonCaption caption{0, {word, ""}};
    return CaptionedButton(W(r), H(r), colour, &caption);
}

// Pastes a picture of place `part` into the picture of place `whole`.
void Paste(std::vector<uint16_t>& whole, const DisplayRect& wr, const std::vector<uint16_t>& part, const DisplayRect& pr) {
    // Both places are in the same coordinates, and the part must lie inside the whole. With the
    // default places, Yes at 180, 300 in the box at 120, 120 starts at row 180, column 60, which
    // is pixel 180 * 400 + 60 = 72060.
    for (int32_t y = pr.top; y < pr.bottom; ++y)
        for (int32_t x = pr.left; x < pr.right; ++x)
            whole[size_t((y - wr.top) * W(wr) + (x - wr.left))] = part[size_t((y - pr.top) * W(pr) + (x - pr.left))];
}

}  // namespace

std::vector<uint8_t> FileArtBlock(const FileArtPlaces& places) {
    struct Owner {
        DisplayRect place;
        std::vector<uint16_t> pixels;
    };
    // The positions in this list are used as numbers below, by the captions and by ownerOf, so a
    // new owner must not be put between these six.
    std::vector<Owner> owners = {
        {places.box, Box(W(places.box), H(places.box))},
        {places.button, Plain(W(places.button), H(places.button), kFileArtButton)},
        {places.yes, Plain(W(places.yes), H(places.yes), kFileArtYes)},
        {places.yes, Plain(W(places.yes), H(places.yes), Dimmer(kFileArtYes))},
        {places.no, Plain(W(places.no), H(places.no), kFileArtNo)},
        {places.no, Plain(W(places.no), H(places.no), Dimmer(kFileArtNo))},
    };
    if (places.captions) {
        // Only the pixels are replaced; places and sizes stay, so the shared entries are the same
        // with or without words.
        owners[1].pixels = Captioned(places.button, kFileArtButton, "OK");
        owners[2].pixels = Captioned(places.yes, kFileArtYes, "YES");
        owners[3].pixels = Captioned(places.yes, Dimmer(kFileArtYes), "YES");
        owners[4].pixels = Captioned(places.no, kFileArtNo, "NO");
        owners[5].pixels = Captioned(places.no, Dimmer(kFileArtNo), "NO");
        // The question box shows Yes and No at rest (dimmer); the message
        // box, an owner of its own, its button.
        Paste(owners[0].pixels, places.box, owners[3].pixels, places.yes);
        Paste(owners[0].pixels, places.box, owners[5].pixels, places.no);
        Owner message{places.box, Box(W(places.box), H(places.box))};
        Paste(message.pixels, places.box, Captioned(places.button, Dimmer(kFileArtButton), "OK"), places.button);
        // Becomes owner 6, which label 27 is given below; it must therefore go in before the start
        // panel.
        owners.push_back(message);
    }
    const FileDialogPlaces dialog;
    // The count of labels and also the entry number of the first picture, as the pictures follow
    // the labels directly.
    constexpr int kFirstOwner = 38;
    const bool startPanel = !places.startPanelPixels.empty();
    if (startPanel) owners.push_back({places.startPanel, places.startPanelPixels});
    // Taken after the last push: the start panel, if there is one, is then kOwners - 1, and the
    // dialog's two pictures, which are not in the list, get the next two numbers.
    const int kOwners = int(owners.size());
    const int kDialogPanel = kOwners, kDialogMap = kOwners + 1;
    // label -> owner
    int ownerOf[kFirstOwner];
    // Labels left at -1 become empty headers, which keep the later labels at their numbers.
    for (int& o : ownerOf) o = -1;
    ownerOf[0] = 0, ownerOf[27] = 0, ownerOf[29] = 1, ownerOf[37] = 2, ownerOf[35] = 3, ownerOf[33] = 4,
    ownerOf[31] = 5;
    ownerOf[4] = ownerOf[5] = ownerOf[7] = ownerOf[8] = kDialogPanel;
    ownerOf[9] = kDialogMap;
    if (startPanel) ownerOf[1] = kOwners - 1;
    if (places.captions) ownerOf[27] = 6;
    ArtBlockWriter w;
    for (int label = 0; label < kFirstOwner; ++label) {
        const int o = ownerOf[label];
        if (o < 0) {
            w.AddHeaderOnly("pad");
            continue;
        }
        const DisplayRect& place = o < kOwners ? owners[o].place : dialog.panel;
        // Refers to the picture by its entry number: label 29 has owner 1, so it points to entry
        // 39. The depth must match the picture's own, and only the control map has 8 bits.
        w.AddSharedImage("placed", uint32_t(kFirstOwner + o), W(place), H(place), o == kDialogMap ? 8 : 16, 4,
                         uint16_t(place.left), uint16_t(place.top));
    }
    for (const Owner& owner : owners)
        w.AddImage("art", W(owner.place), H(owner.place), 16, 4, PixelBytes16(owner.pixels));
    // The dialog's panel: its controls as button-coloured rectangles.
    const DisplayRect controls[6] = {dialog.drive, dialog.up, dialog.list, dialog.name, dialog.accept, dialog.cancel};
    std::vector<uint16_t> panel = Plain(W(dialog.panel), H(dialog.panel), kFileArtPanel);
    // Zero stays wherever the panel has no control.
    std::vector<uint8_t> map(size_t(W(dialog.panel)) * size_t(H(dialog.panel)), 0);
    for (int c = 0; c < 6; ++c)
        for (int32_t y = controls[c].top; y < controls[c].bottom; ++y)
            for (int32_t x = controls[c].left; x < controls[c].right; ++x) {
                // The places are on the screen, the pictures start at the panel's corner. The
                // drive's corner 160, 100 on the panel at 100, 60 is pixel 40 * 440 + 60 = 17660.
                const size_t at = size_t((y - dialog.panel.top) * W(dialog.panel) + (x - dialog.panel.left));
                panel[at] = kFileArtButton;
                // The code comes from the position in controls, from 3 for the drive to 8 for
                // cancel, so that array's order is part of the format.
                map[at] = uint8_t(3 + c);
            }
    // The words of the controls that are buttons (the drive's name, the
    // path and the typed name are drawn over theirs).
    if (places.captions) {
        const struct {
            DisplayRect place;
            const char* word;
        } words[3] = {{dialog.up, "UP"}, {dialog.accept, "ACCEPT"}, {dialog.cancel, "CANCEL"}};
        for (const auto& c : words) {
            // Moved to the panel's own origin to match the whole's place below: accept at 160, 370
            // goes to 60, 310.
            const DisplayRect onPanel{c.place.left - dialog.panel.left, c.place.top - dialog.panel.top,
                                      c.place.right - dialog.panel.left, c.place.bottom - dialog.panel.top};
            Paste(panel, DisplayRect{0, 0, W(dialog.panel), H(dialog.panel)},
                  Captioned(c.place, kFileArtButton, c.word), onPanel);
        }
    }
    // The panel before the map, as kDialogPanel and kDialogMap number them.
    w.AddImage("art", W(dialog.panel), H(dialog.panel), 16, 4, PixelBytes16(panel));
    w.AddImage("art", W(dialog.panel), H(dialog.panel), 8, 4, map);
    return w.Bytes();
}

}  // namespace velmora::test
