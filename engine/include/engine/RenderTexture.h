#pragma once
// Draws nodes into an off-screen picture: begin(), visit whatever is wanted, end(). Between
// begin and end the drawing space is the picture's own: one design point per pixel, origin
// at the lower left, so visiting a scene of the design size fills a picture of that size.
//
// After end() the picture is a plain texture (pixels readable, rows from the top, upright:
// a caller never flips it) with straight alpha, the clear colour of beginWithClear reading
// back as given, shown by getSprite(); the node itself draws that sprite. save() writes it to the writable
// directory. Without a renderer with pixels, begin() fails and the picture stays transparent.
#include <string>

#include "engine/Node.h"

namespace engine {

class Sprite;
class Texture;

enum class ImageFormat { JPEG = 0, PNG = 1 };

class RenderTexture : public Node {
public:
    // Sizes 1..8192 pixels; null otherwise. Starts transparent.
    static RenderTexture* create(int width, int height);
    RenderTexture();
    ~RenderTexture() override;

    // Starts drawing into the picture, cleared to transparent (or the colour). false when
    // there is nothing to draw into (no pixels, or inside another render target).
    bool begin();
    bool beginWithClear(const Color4B& color);
    // Ends drawing and takes the picture. Without a matching begin, nothing.
    void end();
    bool isDrawing() const { return drawing_; }

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The current picture (a plain texture; replaced at every end()).
    Texture* getTexture() const;
    Sprite* getSprite() const { return sprite_; }

    // Writes the picture as fileName (a plain name, no directories) into the writable
    // directory; JPEG pictures are opaque. false and a log line on failure.
    bool save(const std::string& fileName, ImageFormat format = ImageFormat::PNG) const;
    // The same to a full path.
    bool saveToPath(const std::string& path, ImageFormat format = ImageFormat::PNG) const;

    void draw() override;

private:
    bool initWithSize(int width, int height);

    int width_ = 0, height_ = 0;
    Texture* target_ = nullptr;
    unsigned targetGeneration_ = 0;  // the renderer the target was made with
    Sprite* sprite_ = nullptr;
    bool drawing_ = false;
};

} // namespace engine
