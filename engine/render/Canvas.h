#pragma once
// The drawing surface: one SDL renderer, either a window's or a software renderer drawing
// into memory (headless runs, screenshots, tests; works with SDL_VIDEODRIVER=dummy). It draws
// pictures of the picture library by name (uploaded to textures the first time each is
// drawn), plain rectangles and text, in pixels from the top left of the output. It knows
// nothing of entities or cameras; the core converts world and UI coordinates before calling.
//
// Rotations are in degrees counter-clockwise. A negative width or height mirrors a picture.
// A tint multiplies the picture's colour and opacity. Unknown picture names draw nothing and
// are logged once each.

#include "engine/base/Result.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Opening.h"
#include "engine/render/TextAlign.h"
#include "engine/render/TextFit.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class PictureLibrary;
class TextCache;

class Canvas {
public:
    // A window of that size in screen units, HiDPI aware and resizable, with vsync. nullptr,
    // with the reason logged, when no window can be opened.
    static std::unique_ptr<Canvas> OpenWindow(const std::string& title, int width, int height);
    // Draws into memory; needs no display. nullptr, logged, on failure.
    static std::unique_ptr<Canvas> Offscreen(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The output size in pixels (on a HiDPI window larger than the window's size).
    int Width() const;
    int Height() const;
    // Drawing pixels per window point (above 1 on a HiDPI screen); 1 offscreen and with a
    // logical size.
    float PixelScale() const;
    // Draws in a fixed logical size, scaled to the window and letterboxed to keep its shape;
    // Width and Height then give the logical size and pointer positions arrive in it.
    void SetLogicalSize(int width, int height);
    // The window's own size in screen units, and full-screen mode (on the desktop's size).
    std::pair<int, int> WindowSize() const;
    bool IsFullscreen() const;
    // Where no window manager carries a switch to full screen out (a bare X server), the window
    // keeps its size: the switch is then taken back, so the game never draws for a size the
    // window does not have, and false is returned.
    bool SetFullscreen(bool fullscreen);
    // The window's size as the window system shows it, in screen units. SDL takes a switch to
    // full screen as done at once; on X11 the window itself is asked.
    std::pair<int, int> ShownWindowSize() const;
    // The window, for the platform layer's events; nullptr offscreen.
    SDL_Window* Window() const { return window_; }

    // The pictures drawn by name; the builtin library unless replaced. Replacing drops every
    // uploaded texture. The library must outlive the canvas.
    void UsePictures(const PictureLibrary& library);
    bool HasPicture(const std::string& name) const;
    // Every canvas draws a picture's variant in its place: the picture named with `suffix`
    // appended, where the library has one (a palette of the game's, say); "" draws the
    // pictures as named. Process-wide; a change drops the canvases' uploaded textures.
    static void UsePictureVariant(const std::string& suffix);
    static const std::string& PictureVariant();

    void Clear(Color color);
    // The picture centred on (cx, cy), w by h pixels, turned counter-clockwise.
    void DrawPicture(const std::string& name, float cx, float cy, float w, float h,
                     float rotationDeg, Color tint);
    // The left part of the picture: `fraction` of its width (clamped to 0..1), drawn into the
    // same fraction of the box from its left edge, as a filling bar does.
    void DrawPictureFilled(const std::string& name, float left, float top, float w, float h,
                           float fraction, Color tint);
    // The picture stretched over a box with its corners kept whole: the outer `border`
    // picture pixels on each side are drawn unscaled (shrunk only when the box is smaller).
    void DrawPictureSliced(const std::string& name, float left, float top, float w, float h,
                           int border, Color tint);
    void FillRect(float left, float top, float w, float h, Color color);

    // Text in DejaVu Sans (bold optional), `sizePx` high, placed in the box by `align` and
    // centred vertically; lines break at "\n". Returns the drawn width and height in pixels.
    std::pair<int, int> DrawText(const std::string& utf8, float left, float top, float boxW,
                                 float boxH, float sizePx, Color color, TextAlign align,
                                 bool bold = false);
    std::pair<int, int> MeasureText(const std::string& utf8, float sizePx, bool bold = false);
    // The text as it fits its box: smaller, then cut with an ellipsis (TextFit).
    TextFit FitText(const std::string& utf8, float sizePx, float boxW, float boxH,
                    bool bold = false, TextFit::Cut cut = TextFit::Cut::End,
                    float smallest = TextFit::kSmallest);
    // The size, at most `sizePx`, at which the text's one line fits `width` pixels.
    float FittingTextSize(const std::string& utf8, float sizePx, float width, bool bold = false);

    // What was asked of the canvas, for the benchmarks that draw the same sprites through SDL
    // alone: each call with its picture (none for fills and texts) and its box in pixels.
    struct Drawn {
        enum Kind { Picture, Sliced, Filled, Fill, Text } kind;
        std::string picture;
        float left, top, w, h;
        float rotation = 0; // Picture: degrees counter-clockwise; w or h below 0 mirrors
        float fraction = 1; // Filled
        int border = 0;     // Sliced
        Color tint;
    };
    // Writes every later drawing call into the list (nullptr stops).
    void Record(std::vector<Drawn>* into) { record_ = into; }

    // A software canvas's first frame (a window's), kept for the next start (see Opening).
    // KeepOpening, before anything is drawn, takes note of how the next frame opens; once that
    // frame is presented TakeOpening gives it, once, or nothing when it opened with no picture (or
    // one that is kept for a third time). UseOpening, before anything is drawn, puts a kept opening
    // on the screen in place of drawing it, if the next frame opens with the very same on a screen
    // of the same size and pixel layout: false when it cannot be (another screen, another
    // renderer), and the frame is drawn as ever. The frames after either are drawn as they would
    // have been after a first frame drawn from nothing.
    void KeepOpening();
    std::optional<Opening> TakeOpening();
    bool UseOpening(Opening opening);

    // Shows the frame (windows); offscreen it does nothing. A window shows frames no faster
    // than a little above its display's rate (60 when unknown), so where vsync is not in
    // effect (a software renderer, a hidden window, a driver that ignores it) the game still
    // does not spin; a working vsync sets the pace on its own and the cap never waits.
    void Present();
    // The pixels drawn so far.
    Image Capture() const;
    // Captures and writes a PNG atomically, or says why it could not.
    Outcome SavePng(const std::filesystem::path& file) const;

private:
    Canvas(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer);
    struct Upload {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool uniform = false; // every pixel the same: drawn as a filled rectangle
        Color colour;         // that pixel's colour
    };
    const Upload* Find(const std::string& name);
    void ClearNow(Color color);
    // How the picture would be put on whole pixels if drawn now (see Backdrop::Rounding).
    Backdrop::Rounding HeldRounding(const std::string& name, float w, float h, float rotationDeg,
                                    Color tint);
    void DrawPictureNow(const std::string& name, float cx, float cy, float w, float h,
                        float rotationDeg, Color tint);
    // Draws what the backdrop holds back; every drawing but a held picture's comes after it,
    // and ends the opening being taken note of.
    void Settle();
    void SettleBackdrop();
    void EndOpening();
    // Puts a screen's worth of pixels in the renderer's own layout on the screen; false when
    // it cannot.
    bool PutPixels(const std::vector<uint8_t>& pixels);
    // The picture's texture ready to be drawn with the tint: on a software renderer a copy
    // with the tint already applied, cached per picture and tint, since tinting every copy
    // costs several times a plain copy there; otherwise the picture's own texture, modulated.
    SDL_Texture* Tinted(const std::string& name, const Upload& upload, Color tint);
    // On a software renderer, a picture drawn at the same size and tint frame after frame (a
    // backdrop, a panel, a button) is scaled once into a texture of that size, kept, and then
    // only blended, which costs a fraction of scaling it anew. `paint` draws the picture into
    // a w by h target from its top left (`border` -1 for a plain picture, else its slicing);
    // nullptr when such a copy is not kept (yet). `format` is the copy's pixel layout.
    // What Sized calls to paint a copy: a lambda of the caller's, held by reference, so that a
    // lookup that finds the copy kept allocates nothing.
    class Paint {
    public:
        template <class F>
        Paint(const F& f) // NOLINT(google-explicit-constructor): lambdas convert at the call
            : object_(&f), call_([](const void* o) { (*static_cast<const F*>(o))(); }) {}
        void operator()() const { call_(object_); }

    private:
        const void* object_;
        void (*call_)(const void*);
    };
    SDL_Texture* Sized(const std::string& name, Color tint, int w, int h, int border,
                       const Paint& paint, uint32_t format = 0);
    // On a software renderer, draws the picture turned by `angle` degrees clockwise through
    // PictureTurn into a streaming texture kept per picture, and blends that; false when it
    // cannot (another renderer), and nothing is drawn.
    bool DrawTurned(const std::string& name, float cx, float cy, float w, float h, double angle,
                    int flip, Color tint);
    void DropTextures();
    // The picture drawn for the name: its variant's, when the library has one.
    const Image* Picture(const std::string& name) const;

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    const PictureLibrary* pictures_;
    std::unordered_map<std::string, Upload> textures_;
    bool software_ = false;
    std::unordered_map<std::string, SDL_Texture*> tinted_; // picture name + tint bytes
    std::unordered_map<std::string, SDL_Texture*> sized_;  // tinted_'s key + size (+ slicing)
    std::unordered_map<std::string, int> sizedAsked_;      // how often each was asked for
    std::string sizedKey_;                                 // the key being looked up
    std::string tintedKey_;                                // and tinted_'s
    size_t sizedBytes_ = 0;
    struct Turned {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    std::unordered_map<std::string, Turned> turned_; // by picture name
    std::vector<Drawn>* record_ = nullptr;
    std::set<std::string> missing_;
    int variantSeen_ = 0; // the variant change the textures were uploaded after
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<Backdrop> backdrop_; // software renderers only
    enum class OpeningState { Off, Armed, Taking, Taken };
    OpeningState openingState_ = OpeningState::Off;
    Opening opening_;                                      // being taken note of
    std::vector<std::pair<std::string, int>> openingAsks_; // of the opening put on the screen
    std::chrono::steady_clock::time_point nextFrame_{};
};

} // namespace engine
