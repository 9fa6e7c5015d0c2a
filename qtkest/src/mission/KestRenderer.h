// One view's renderer: it draws the mission into the view's window through
// the engine's graphics front end (background, horizon, asteroid field, grid,
// objects, waypoint paths, grid positions, distances, labels, the highlighted
// subsystem, the marking box, the hover label, jump nodes, the eye position
// and the compass). The mission model only asks it for redraws through
// scheduleUpdate, which the window connects to its own update request, so
// several requests merge. Between frames it leaves a 3D frame open with the
// current eye, for picking and framing. Main thread only.
#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace os {
class Viewport;
}

class EditorViewport;
class object;
class ship_subsys;
struct view_settings_t;
struct grid;
struct vec3d;

namespace mvo {
namespace kest {

class ModelBatch;

// The Editor's subsystem highlight, handed to the renderer by reference.
struct SubsystemHighlight {
    bool& active;
    object*& objp;
    ship_subsys*& subsys;
};

// A marking box in screen pixels.
struct MarkingBox {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

class KestRenderer : public QObject {
    Q_OBJECT

public:
    // window: the window drawn into; the OS layer owns it.
    explicit KestRenderer(os::Viewport* window);
    ~KestRenderer() override;

    os::Viewport* getWindow() const { return os_viewport; }
    EditorViewport* viewport() const { return m_viewport; }
    // The view that owns this renderer; set once by the view.
    void setViewport(EditorViewport* viewport);

    // The whole frame for the editor's current object.
    void drawFrame(int currentObject, const SubsystemHighlight& highlight, bool boxShown, const MarkingBox& box);
    // The window changed size.
    void resize(int width, int height);
    const view_settings_t& viewSettings() const;

    // Parts of the frame.
    void drawObjects(int currentObject);
    void drawObject(object* objp, int currentObject, bool plain);
    void drawObjectLabels(int currentObject);
    void drawGridPosition(const vec3d* pos, const grid* gridp);
    void drawGrid(const grid* gridp);
    void drawDistances();
    void drawCompass();
    void drawAsteroidField();
    void drawSubsystemHighlight(const SubsystemHighlight& highlight);
    void drawMarkingBox(bool shown, const MarkingBox& box);
    static void clearSubsystemHighlight(const SubsystemHighlight& highlight);
    // The label drawObjectLabels writes at an object ("" for none) and the
    // text of the hover label.
    std::string labelText(const object* objp) const;
    static std::string hoverText(const object* objp);
    // The model flags a ship is drawn with for the switches and outline
    // colour, with its debug flags.
    static unsigned int modelFlags(const view_settings_t& settings, int outline, unsigned int* debugFlags);
    // Loads the animations of every briefing icon.
    void pageInBriefingIcons();
    // Whether the object pass draws the ship models together (on by default)
    // or each at once, as drawObject alone does; the pixels are the same.
    void setModelBatching(bool on) { m_modelBatching = on; }
    bool modelBatching() const { return m_modelBatching; }

    // Objects drawn so far in this frame, in drawing order.
    std::vector<int> rendered_objects;
    // Outline colour (0xRRGGBB) of the object being drawn; 0 none.
    int outline_colour = 0;

signals:
    void scheduleUpdate();

private:
    // The perspective projection and view of the eye, and back.
    void pushSceneTransforms();
    void popSceneTransforms();
    void drawHoverLabel();
    void drawEyePosition();

    EditorViewport* m_viewport = nullptr;
    os::Viewport* os_viewport;
    bool m_modelBatching = true;
    std::unique_ptr<ModelBatch> m_batch; // collecting during the object pass
};

} // namespace kest
} // namespace mvo
