#include "gl/base/GlDispatch.h"

namespace Zdk {

namespace {

GlDispatch& mutableLoadedTable()
{
    static GlDispatch table;
    return table;
}

GlDispatch& classicTable()
{
    static GlDispatch table;
    return table;
}

bool& classicForced()
{
    static bool forced = false;
    return forced;
}

void refreshClassicTable()
{
    auto& classic = classicTable();
    classic = mutableLoadedTable();
    classic.directStateAccess = false;
    classic.BindTextureUnit = nullptr;
    classic.CreateTextures = nullptr;
    classic.TextureParameteri = nullptr;
    classic.TextureSubImage2D = nullptr;
    classic.GetTextureImage = nullptr;
    classic.GetTextureSubImage = nullptr;
    classic.GenerateTextureMipmap = nullptr;
    classic.NamedBufferSubData = nullptr;
    classic.CopyNamedBufferSubData = nullptr;
    classic.TexturePageCommitmentEXT = nullptr;
}

} // namespace

const GlDispatch& emptyGlDispatch()
{
    static const GlDispatch table;
    return table;
}

const GlDispatch& loadedGlDispatch()
{
    return classicForced() ? classicTable() : mutableLoadedTable();
}

const GlDispatch* setGlDispatch(const GlDispatch* table)
{
    const GlDispatch* previous = g_glDispatch;
    g_glDispatch = table;
    return previous;
}

void forceClassicGlPaths(bool classic)
{
    const bool wasInUse = g_glDispatch == &loadedGlDispatch();
    classicForced() = classic;
    refreshClassicTable();
    if (wasInUse)
        g_glDispatch = &loadedGlDispatch();
}

// Called by initGlew once GLEW has loaded the entry points.
void fillLoadedGlDispatch()
{
    auto& table = mutableLoadedTable();
#define ZDK_GL_LOAD(name) table.name = ::gl##name;
    ZDK_GL_FUNCTIONS(ZDK_GL_LOAD)
#undef ZDK_GL_LOAD
    table.directStateAccess = GLEW_ARB_direct_state_access && table.CreateTextures && table.BindTextureUnit;
    if (!table.directStateAccess) {
        // A driver without the extension may still export some of its entry
        // points; the classic paths are chosen by their absence.
        table.BindTextureUnit = nullptr;
        table.CreateTextures = nullptr;
    }
    table.sparseTexture = GLEW_ARB_sparse_texture && table.TexPageCommitmentARB;
    table.bindlessTexture = GLEW_ARB_bindless_texture;
    table.anisotropicFiltering = GLEW_EXT_texture_filter_anisotropic || GLEW_ARB_texture_filter_anisotropic;
    refreshClassicTable();
    g_glDispatch = &loadedGlDispatch();
}

} // namespace Zdk
