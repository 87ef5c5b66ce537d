// TextLine: the one-line text editor with a cursor, an accepted character
// range and two listener slots. One global line is the keyboard focus: every
// character and key of the game passes through it, first to whatever
// listens (the focused text field), then into its own buffer while active.
#pragma once

#include <cstdint>
#include <memory>

namespace velmora {

// What a listener of the focus line implements (the line itself too).
class TextListener {
public:
    virtual ~TextListener() = default;
    virtual void OnChar(int character) = 0;
    virtual void OnKey(int virtualKey) = 0;
};

class TextLine : public TextListener {
public:
    TextLine(uint16_t capacity, int8_t lowest, int8_t highest);
    ~TextLine() override;
    TextLine(const TextLine&) = delete;
    TextLine& operator=(const TextLine&) = delete;

    void Clear();
    void SetMaxLength(uint16_t n);
    void SetText(uint16_t position, const char* text);
    void SetCharListener(TextListener* listener) { charListener_ = listener; }
    void SetKeyListener(TextListener* listener) { keyListener_ = listener; }
    TextListener* GetCharListener() const { return charListener_; }
    TextListener* GetKeyListener() const { return keyListener_; }

    void OnChar(int character) override;
    void OnKey(int virtualKey) override;

    const char* Text() const { return buffer_.get(); }
    bool Empty() const { return buffer_[0] == 0; }
    uint16_t Capacity() const { return capacity_; }
    uint16_t Last() const { return last_; }
    uint16_t Cursor() const { return cursor_; }
    uint16_t Top() const { return top_; }
    bool Changed() const { return changed_ != 0; }

    uint8_t active = 0;  // the line itself accepts editing

private:
    void RemoveAt(uint16_t index);

    uint8_t changed_ = 0;
    uint16_t capacity_;
    uint16_t last_ = 0;    // index of the last character (0 also when empty)
    uint16_t cursor_ = 0;  // insertion position
    uint16_t top_;         // highest index a character may occupy
    int8_t lowest_;
    int8_t highest_;
    TextListener* charListener_ = nullptr;
    TextListener* keyListener_ = nullptr;
    std::unique_ptr<char[]> buffer_;  // capacity + 1 bytes, zero-terminated
};

// The keyboard focus line, created at start-up (null before and after).
TextLine* FocusTextLine();
void SetFocusTextLine(TextLine* line);

}  // namespace velmora
