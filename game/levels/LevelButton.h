#pragma once
// One level's button in the level select: its icon and name, and a click that starts the
// level from its beginning. The copy is named after the level, so a script can press it.
// Under the name, the player's best move count against the level's par, and a mark that
// shows once the level was finished.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

class LevelAsset;

class LevelButton : public engine::Component {
public:
    void Initialize(LevelAsset* levelAsset);
    // Logs "Clicked on " and the level's name, then starts the level.
    void OnClick();

    LevelAsset* Level() const { return m_levelAsset.get(); }
    // "Best 9 / Par 7" once finished, "Par 7" before, empty while the par is unknown and the
    // level unfinished.
    static std::string DetailText(int best, int par);

    template <class F>
    void Fields(F& f) {
        f("m_image", m_image);
        f("m_text", m_text);
        f("m_detail", m_detail);
        f("m_doneMark", m_doneMark);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Image> m_image;
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::Text> m_detail;
    engine::Ref<engine::GameObject> m_doneMark;
    engine::Ref<LevelAsset> m_levelAsset;
};
