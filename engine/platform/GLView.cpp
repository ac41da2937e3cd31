/*
 * Stores window settings for others to read: each view keeps its own title and design size, while
 * the context attributes are shared by the whole process, so the last set wins.
 */
#include "engine/platform/GLView.h"

namespace engine {

namespace {
GLContextAttrs contextAttrs;
}  // namespace

GLView* GLView::create(const std::string& viewName) {
    auto* view = new GLView();
    view->viewName_ = viewName;
    view->autorelease();
    return view;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return contextAttrs; }

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = Size(width, height);
    policy_ = policy;
}

}  // namespace engine
