/*
 * Flattens the enabled canvases into one list of elements in drawing order and works from that
 * list. UpdateLayout rebuilds it by walking each canvas's tree; hit tests search it from the back,
 * so what is drawn last is hit first, while tab order and Collect read it from the front. A finger
 * that goes down on the UI is recorded as a capture, which later moves and the release look up by
 * finger number. Keyboard focus is a single widget kept apart from the captures. Screen
 * coordinates are pixels with y growing upwards.
 */
#include "engine/ui/UISystem.h"

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHandlers.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr glm::vec4 kFocusColor{1.0f, 0.82f, 0.32f, 1.0f};
constexpr float kDisabledAlpha = 0.6f;

// A selectable counts even when it is not interactable, so a disabled button still blocks the
// touch from what lies behind it.
bool TakesTouches(const GameObject& object) {
    for (auto* s : object.GetComponents<Selectable>())
        if (s->enabled()) return true;
    for (auto* image : object.GetComponents<Image>())
        if (image->enabled() && image->raycastTarget()) return true;
    return false;
}

TextAlign Horizontal(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return TextAlign::Start;
        case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return TextAlign::End;
        default: return TextAlign::Center;
    }
}

// Start is the low end of the axis, and y grows upwards, so the upper anchors map to End.
TextAlign Vertical(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: return TextAlign::End;
        case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return TextAlign::Start;
        default: return TextAlign::Center;
    }
}

}  // namespace

UISystem::UISystem(Engine& engine) : m_engine(engine) { m_engine.GetService<Touchscreen>().SetPointerFilter(this); }

UISystem::~UISystem() {
    // Services go in reverse order of creation, and the touch screen was made first.
    if (auto* touches = m_engine.FindService<Touchscreen>()) touches->SetPointerFilter(nullptr);
}

void UISystem::Add(Canvas& canvas) {
    if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) != m_canvases.end()) return;
    // upper_bound places a canvas after those with an equal sort order, so of two canvases with
    // order 10 the one added later is drawn on top.
    auto at = std::upper_bound(m_canvases.begin(), m_canvases.end(), canvas.sortOrder(),
                               [](int order, const Canvas* c) { return order < c->sortOrder(); });
    m_canvases.insert(at, &canvas);
}

void UISystem::Remove(Canvas& canvas) { m_canvases.erase(std::remove(m_canvases.begin(), m_canvases.end(), &canvas), m_canvases.end()); }

void UISystem::UpdateLayout() {
    // This invalidates every Element pointer, so a result of Hit must not be kept across another
    // layout.
    m_elements.clear();
    // A sort order changed since a canvas was enabled still draws in the right place.
    std::stable_sort(m_canvases.begin(), m_canvases.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    const Screen& screen = m_engine.GetService<Screen>();
    const ScreenRect full{{0.0f, 0.0f}, {static_cast<float>(screen.width()), static_cast<float>(screen.height())}};
    for (const Canvas* canvas : m_canvases) {
        GameObject& root = canvas->gameObject();
        if (!canvas->isActiveAndEnabled() || root.IsBeingDestroyed()) continue;
        const float scale = canvas->ScaleFor(screen.width(), screen.height());
        auto* rt = root.GetComponent<RectTransform>();
        // A canvas root covers the whole screen, whatever its own RectTransform says.
        if (rt) rt->m_screenRect = full;
        m_elements.push_back({&root, rt, canvas, scale, 1.0f});
        LayoutChildren(root, full, *canvas, scale, 1.0f);
    }
}

void UISystem::LayoutNode(GameObject& object, const ScreenRect& rect, const Canvas& canvas, float scale, float alpha) {
    auto* rt = object.GetComponent<RectTransform>();
    if (rt) rt->m_screenRect = rect;
    // The element is stored before its children are visited, which puts parents first in drawing
    // order. It keeps the alpha it was given: the dimming below reaches only its descendants,
    // while the widget's own graphic gets its look from CurrentTint in Collect.
    m_elements.push_back({&object, rt, &canvas, scale, alpha});
    auto* selectable = object.GetComponent<Selectable>();
    // Dimming multiplies down the tree: content under two nested disabled widgets ends at 0.6 *
    // 0.6 = 0.36.
    if (selectable && selectable->enabled() && !selectable->interactable()) alpha *= kDisabledAlpha;
    LayoutChildren(object, rect, canvas, scale, alpha);
}

void UISystem::LayoutChildren(GameObject& parent, const ScreenRect& rect, const Canvas& canvas, float scale, float alpha) {
    // Gathered first because a layout group needs the final count; hidden children take up no
    // cell.
    std::vector<GameObject*> children;
    for (Transform* child : parent.transform().children()) {
        GameObject& go = child->gameObject();
        if (go.activeSelf() && !go.IsBeingDestroyed()) children.push_back(&go);
    }
    auto* group = parent.GetComponent<LayoutGroup>();
    if (!group || !group->enabled()) {
        for (GameObject* go : children) {
            auto* rt = go->GetComponent<RectTransform>();
            // A child without a RectTransform passes its parent's rectangle on to its own
            // children. Its element has a null rect, so it is neither drawn nor hit itself.
            LayoutNode(*go, rt ? rt->PlacedIn(rect, scale) : rect, canvas, scale, alpha);
        }
        return;
    }
    const glm::vec4 pad = group->padding() * scale;   // left, right, top, bottom
    // The bottom padding (w) raises min.y and the top padding (z) lowers max.y, since y grows
    // upwards.
    const ScreenRect content{{rect.min.x + pad.x, rect.min.y + pad.w}, {rect.max.x - pad.y, rect.max.y - pad.z}};
    const int count = static_cast<int>(children.size());
    // Cell sizes and spacing are in canvas units, so the pixel width is divided by the scale
    // before the group compares them. The result must be at least 1 when there are children, as it
    // is used as a divisor below.
    const int columns = group->ColumnsFor(count, content.size().x / scale);
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = count == 0 ? 0 : (count + columns - 1) / columns;
    const glm::vec2 cell = group->cellSize() * scale, gap = group->spacing() * scale;
    const float blockHeight = static_cast<float>(rows) * cell.y + static_cast<float>(std::max(rows - 1, 0)) * gap.y;
    // The block of rows is centred in the content area, and rows then run downwards from its top
    // edge.
    const float top = content.center().y + blockHeight * 0.5f;
    for (int i = 0; i < count; ++i) {
        const int row = i / columns, column = i % columns;
        const int inRow = std::min(columns, count - row * columns);   // a short last row is centred too
        const float rowWidth = static_cast<float>(inRow) * cell.x + static_cast<float>(inRow - 1) * gap.x;
        // For 5 children in 3 columns, with cells 100 wide and gaps of 10, the first row is 320
        // wide and starts 160 left of the centre; the second holds 2 cells, is 210 wide and starts
        // 105 left of it.
        const float left = content.center().x - rowWidth * 0.5f + static_cast<float>(column) * (cell.x + gap.x);
        const float cellTop = top - static_cast<float>(row) * (cell.y + gap.y);
        LayoutNode(*children[static_cast<std::size_t>(i)], {{left, cellTop - cell.y}, {left + cell.x, cellTop}}, canvas, scale, alpha);
    }
}

// Uses the rectangles of the last layout, so callers run UpdateLayout first.
const UISystem::Element* UISystem::Hit(glm::vec2 pixel) const {
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it)
        if (it->rect && it->rect->screenRect().Contains(pixel) && TakesTouches(*it->object)) return &*it;
    return nullptr;
}

GameObject* UISystem::Raycast(glm::vec2 pixel) {
    UpdateLayout();
    const Element* hit = Hit(pixel);
    return hit ? hit->object : nullptr;
}

Selectable* UISystem::SelectableAt(glm::vec2 pixel) {
    GameObject* hit = Raycast(pixel);
    return hit ? hit->GetComponentInParent<Selectable>() : nullptr;
}

std::vector<Selectable*> UISystem::Selectables() {
    UpdateLayout();
    std::vector<Selectable*> out;
    for (const Element& e : m_elements)
        for (auto* s : e.object->GetComponents<Selectable>())
            if (s->enabled()) out.push_back(s);
    return out;
}

// Also empty when the widget's object has no RectTransform.
std::optional<glm::vec2> UISystem::CentreOf(const Selectable& widget) {
    UpdateLayout();
    for (const Element& e : m_elements)
        if (e.object == &widget.gameObject() && e.rect) return e.rect->screenRect().center();
    return std::nullopt;
}

bool UISystem::CapturePointer(int finger, glm::vec2 position) {
    UpdateLayout();
    const Element* hit = Hit(position);
    // Returning false leaves the touch to the game, and keeps the keyboard focus as it was.
    if (!hit) return false;
    Selectable* widget = hit->object->GetComponentInParent<Selectable>();
    m_focused = nullptr;   // a touch ends keyboard navigation
    if (widget && widget->IsInteractable()) {
        widget->m_pressed = true;
        widget->OnPointerDown(position);
    } else {
        // The finger is still captured, with no widget: a touch on a plain panel or a disabled
        // button is kept from the game, and its moves and release do nothing.
        widget = nullptr;
    }
    m_captures.push_back({finger, widget});
    return true;
}

void UISystem::PointerMoved(int finger, glm::vec2 position) {
    auto it = std::find_if(m_captures.begin(), m_captures.end(), [&](const Capture& c) { return c.finger == finger; });
    if (it == m_captures.end() || !it->widget || !it->widget->IsInteractable()) return;
    UpdateLayout();
    // The pressed look follows the finger: it goes when the finger slides off the widget and
    // returns when it slides back. OnDrag is called in both cases, so a drag can continue outside
    // the rectangle.
    it->widget->m_pressed = it->widget->GetComponent<RectTransform>() &&
                            it->widget->GetComponent<RectTransform>()->screenRect().Contains(position);
    it->widget->OnDrag(position);
}

void UISystem::PointerReleased(int finger, glm::vec2 position) {
    auto it = std::find_if(m_captures.begin(), m_captures.end(), [&](const Capture& c) { return c.finger == finger; });
    if (it == m_captures.end()) return;
    // Copied out because the erase below destroys the capture. Erasing before OnPointerUp also
    // means a handler finds this finger already released.
    Ref<Selectable> widget = it->widget;
    m_captures.erase(it);
    if (!widget) return;
    // Cleared before the check below, so a widget disabled during the press does not stay pressed.
    widget->m_pressed = false;
    if (!widget->IsInteractable()) return;
    UpdateLayout();
    // Compares with the topmost selectable, not just the rectangle: if a panel opened over the
    // button during the press, the release counts as outside.
    const bool inside = SelectableAt(position) == widget.get();
    widget->OnPointerUp(position, inside);
}

void UISystem::PointerHover(std::optional<glm::vec2> position) {
    Selectable* now = position ? SelectableAt(*position) : nullptr;
    // Nothing to do while the pointer stays on the same widget; otherwise the old flag is cleared
    // before the new one is set, so one widget at most is marked by this call.
    if (m_hovered.get() == now) return;
    if (m_hovered) m_hovered->m_hovered = false;
    m_hovered = now;
    if (now) now->m_hovered = true;
}

Selectable* UISystem::focused() {
    // Focus is checked when it is read, not when the widget changes, so code that needs a usable
    // widget must call this and not read m_focused.
    if (m_focused && !m_focused->IsInteractable()) m_focused = nullptr;
    return m_focused.get();
}

void UISystem::SetFocus(Selectable* widget) { m_focused = widget && widget->IsInteractable() ? widget : nullptr; }

std::vector<Selectable*> UISystem::Navigable() {
    std::vector<Selectable*> all = Selectables();
    std::erase_if(all, [](Selectable* s) { return !s->IsInteractable(); });
    return all;
}

bool UISystem::Navigate(UINavigation direction) {
    // This also refreshes the layout, so m_elements and the rectangles used below are current.
    std::vector<Selectable*> candidates = Navigable();
    if (candidates.empty()) return false;
    Selectable* from = focused();
    if (!from) {
        // The topmost canvas that has something to focus: a dialog over a display wins.
        const Canvas* top = nullptr;
        // Elements come in canvas order, so the last match leaves the topmost canvas in top. The
        // second pass then takes the first candidate drawn on that canvas.
        for (const Element& e : m_elements)
            for (Selectable* s : candidates)
                if (&s->gameObject() == e.object) top = e.canvas;
        for (const Element& e : m_elements)
            if (e.canvas == top)
                for (Selectable* s : candidates)
                    if (&s->gameObject() == e.object) {
                        m_focused = s;
                        return true;
                    }
        return true;
    }
    // The focused widget gets the direction first; when it uses it, focus stays where it is.
    if (from->OnMove(direction)) return true;
    const glm::vec2 d = direction == UINavigation::Up ? glm::vec2(0, 1)
                      : direction == UINavigation::Down ? glm::vec2(0, -1)
                      : direction == UINavigation::Left ? glm::vec2(-1, 0) : glm::vec2(1, 0);
    const glm::vec2 origin = from->GetComponent<RectTransform>() ? from->GetComponent<RectTransform>()->screenRect().center() : glm::vec2(0.0f);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* s : candidates) {
        auto* rt = s->GetComponent<RectTransform>();
        if (s == from || !rt) continue;
        const glm::vec2 delta = rt->screenRect().center() - origin;
        const float along = glm::dot(delta, d);
        // Skips widgets behind or level with the current one; the one-pixel margin keeps a tiny
        // offset in a row from counting as up or down.
        if (along <= 1.0f) continue;
        // Straight ahead beats diagonal: sideways distance counts double.
        const float score = along + 2.0f * std::abs(d.x * delta.y - d.y * delta.x);
        if (score < bestScore) bestScore = score, best = s;
    }
    // With nothing that way the focus stays put, and the result is still true.
    if (best) m_focused = best;
    return true;
}

bool UISystem::FocusNext(bool backwards) {
    std::vector<Selectable*> candidates = Navigable();
    if (candidates.empty()) return false;
    Selectable* from = focused();
    auto at = std::find(candidates.begin(), candidates.end(), from);
    const int n = static_cast<int>(candidates.size());
    // With no focus, starts at the first widget, or the last when going backwards. Otherwise
    // adding n - 1 steps back one place without going negative: with 4 widgets, index 0 goes to (0
    // + 3) % 4 = 3.
    int index = at == candidates.end() ? (backwards ? n - 1 : 0)
                                       : (static_cast<int>(at - candidates.begin()) + (backwards ? n - 1 : 1)) % n;
    m_focused = candidates[static_cast<std::size_t>(index)];
    return true;
}

namespace {

// Newest first, on a copy: a handler may close its screen and unregister.
template <class Handler, class Ask>
bool AskNewestFirst(const std::vector<std::pair<Ref<Component>, Handler*>>& registered, Ask ask) {
    // Because of the copy, a handler that an earlier one unregisters in the same pass is still
    // asked while its owner is active. The handler pointer is used only after the owner passes the
    // check, so a handler must not be destroyed before its owner without being removed.
    const auto handlers = registered;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
        if (it->first && it->first->isActiveAndEnabled() && ask(*it->second)) return true;
    return false;
}

}  // namespace

bool UISystem::Submit() {
    // A focused widget takes the key whatever its OnSubmit does, so the registered handlers are
    // not asked then.
    if (Selectable* widget = focused()) {
        widget->OnSubmit();
        return true;
    }
    return AskNewestFirst(m_submitHandlers, [](ISubmitHandler& h) { return h.OnSubmit(); });
}

bool UISystem::Cancel() {
    return AskNewestFirst(m_cancelHandlers, [](ICancelHandler& h) { return h.OnCancel(); });
}

void UISystem::AddSubmitHandler(Component& owner, ISubmitHandler& handler) { m_submitHandlers.emplace_back(&owner, &handler); }

void UISystem::RemoveSubmitHandler(const ISubmitHandler& handler) {
    // Removes every entry for the handler, so one call undoes repeated registrations.
    std::erase_if(m_submitHandlers, [&](const auto& entry) { return entry.second == &handler; });
}

void UISystem::AddCancelHandler(Component& owner, ICancelHandler& handler) { m_cancelHandlers.emplace_back(&owner, &handler); }

void UISystem::RemoveCancelHandler(const ICancelHandler& handler) {
    std::erase_if(m_cancelHandlers, [&](const auto& entry) { return entry.second == &handler; });
}

void UISystem::Collect(RenderList& list, int firstOrder) {
    UpdateLayout();
    Selectable* focus = focused();
    // Tints are set in a pass of their own because a widget's target graphic may sit on an object
    // drawn before the widget.
    for (const Element& e : m_elements)
        for (auto* s : e.object->GetComponents<Selectable>())
            if (s->enabled() && s->targetGraphic()) s->targetGraphic()->SetTint(s->CurrentTint(s == focus));
    // Rectangles and texts go into separate lists but share this counter, which is what preserves
    // their order relative to each other.
    int order = firstOrder;
    for (const Element& e : m_elements) {
        if (!e.rect) continue;
        const ScreenRect& r = e.rect->screenRect();
        for (auto* image : e.object->GetComponents<Image>()) {
            if (!image->enabled()) continue;
            glm::vec4 color = image->color() * image->tint();
            color.a *= e.alpha;
            // A fully transparent image is skipped along with its outline, though it can still
            // take touches as a raycast target.
            if (color.a <= 0.0f) continue;
            if (const Sprite* sprite = image->sprite()) {
                // A sprite keeps its proportions in the largest centred square: in a 200 by 100
                // rectangle the side is 100 and the square starts 50 from the left. Shape
                // coordinates are multiplied by the side, so 0 to 1 spans the square.
                const float side = std::min(r.size().x, r.size().y);
                const glm::vec2 origin = r.center() - glm::vec2(side * 0.5f);
                for (const SpriteShape& shape : sprite->shapes())
                    list.rects.push_back({origin + shape.m_Min * side, origin + shape.m_Max * side, shape.m_Color * color,
                                          shape.m_Shape, shape.m_Radius * side, 0.0f, shape.m_Rotation, order++});
            } else {
                list.rects.push_back({r.min, r.max, color, image->shape(), image->cornerRadius() * e.scale, 0.0f, 0, order++});
            }
            // The outline is a second rectangle numbered after the fill, so it lies on top. It
            // fades with the element's alpha but does not take the image's tint.
            if (image->outlineWidth() > 0.0f) {
                glm::vec4 ring = image->outlineColor();
                ring.a *= e.alpha;
                list.rects.push_back({r.min, r.max, ring, image->shape(), image->cornerRadius() * e.scale,
                                      image->outlineWidth() * e.scale, 0, order++});
            }
        }
        // Texts are numbered after the images of the same object, so a label on a panel's own
        // object is drawn above the panel.
        for (auto* text : e.object->GetComponents<Text>()) {
            if (!text->enabled() || text->text().empty()) continue;
            glm::vec4 color = text->color();
            color.a *= e.alpha;
            TextItem item{text->text(), r.min, text->fontSize() * e.scale, color};
            item.boxMin = r.min;
            item.boxMax = r.max;
            item.horizontal = Horizontal(text->alignment());
            item.vertical = Vertical(text->alignment());
            item.wrap = text->wrap();
            item.markup = text->richText();
            item.order = order++;
            list.texts.push_back(std::move(item));
        }
        // The ring follows the focused object's own images and texts but comes before its
        // children, which are later elements and draw over it.
        if (focus && &focus->gameObject() == e.object) {
            const float grow = 5.0f * e.scale;
            const Image* graphic = focus->targetGraphic();
            // Adding the same growth to the radius keeps the ring's corners parallel to the
            // graphic's: a corner of 18 at scale 2 gives 36 + 10 = 46.
            const float radius = (graphic ? graphic->cornerRadius() * e.scale : 0.0f) + grow;
            list.rects.push_back({r.min - grow, r.max + grow, kFocusColor, RectShape::Box, radius, 3.0f * e.scale, 0, order++});
        }
    }
}

}  // namespace engine
