#pragma once
// One tab of the level select's chapter switcher: a click shows that chapter's level buttons.
// The tab's object is named after the chapter ("Chapter 2"), so a script can press it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class LevelSelectUI;

class ChapterTab : public engine::Component {
public:
    int Chapter() const { return m_chapter; }
    void OnClick();

    template <class F>
    void Fields(F& f) {
        f("m_chapter", m_chapter);
        f("m_levelSelect", m_levelSelect);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_chapter = 0;   // counted from 0
    engine::Ref<LevelSelectUI> m_levelSelect;
};
