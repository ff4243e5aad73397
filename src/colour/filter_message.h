// The message box of the screen filters: a one-line box in the top left corner of the
// graphics screen, over the picture, with the picture put back when the box goes.
#pragma once

// The box's rectangle; its rows are the screen rows a message covers.
constexpr int kFilterMessageRight = 300, kFilterMessageBottom = 10;

class FilterMessage {
public:
    // Keeps the screen under the box; ok() is false when there was no memory for it.
    FilterMessage();
    // Puts the kept screen back.
    ~FilterMessage();
    FilterMessage(const FilterMessage&) = delete;
    FilterMessage& operator=(const FilterMessage&) = delete;

    bool ok() const { return saved_ != nullptr; }
    // Draws the box (UI black, framed in UI green) with `text` at (2, 2) in UI green.
    void Show(const char* text);

private:
    void* saved_ = nullptr;
};
