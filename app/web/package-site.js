// Makes the page's static folder from what emscripten wrote: index.html, then the script, its
// WebAssembly and the asset package under names that carry a hash of their content, the web app
// manifest with its icon, and the service worker that keeps exactly this build's files for
// offline starts. A new build gets new names and a new worker, so a kept page is replaced whole,
// never mixed with another build's files. The folder is swapped in at once.
//   node package-site.js BUILT_DIR SITE_DIR ICON_PNG
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const kHashed = ['index.js', 'index.wasm', 'index.data'];
const kFilesMark = '{/*built files*/}';
const kScriptTag = 'src="index.js"';

function sha256(bytes) {
  return crypto.createHash('sha256').update(bytes).digest('hex');
}

// The text of `file` with `mark` replaced by `value`; `mark` must be there exactly once.
function fillIn(text, mark, value, file) {
  const at = text.indexOf(mark);
  if (at < 0 || text.indexOf(mark, at + 1) >= 0) throw new Error(`${file}: expected one ${mark}`);
  return text.slice(0, at) + value + text.slice(at + mark.length);
}

// Writes the site for the emscripten output in `builtDir` into `siteDir`; returns
// { build, files } with the build's id and the names the worker keeps.
function packageSite(builtDir, siteDir, iconPath) {
  const here = __dirname;
  const out = new Map();
  const names = {};
  for (const name of kHashed) {
    const bytes = fs.readFileSync(path.join(builtDir, name));
    const dot = name.lastIndexOf('.');
    const hashedName = `${name.slice(0, dot)}.${sha256(bytes).slice(0, 16)}${name.slice(dot)}`;
    names[name] = hashedName;
    out.set(hashedName, bytes);
  }
  let html = fs.readFileSync(path.join(builtDir, 'index.html'), 'utf8');
  html = fillIn(html, kScriptTag, `src="${names['index.js']}"`, 'index.html');
  html = fillIn(html, kFilesMark, JSON.stringify({ 'index.wasm': names['index.wasm'], 'index.data': names['index.data'] }),
    'index.html');
  out.set('index.html', Buffer.from(html));
  out.set('manifest.webmanifest', fs.readFileSync(path.join(here, 'manifest.webmanifest')));
  out.set('icon-192.png', fs.readFileSync(iconPath));

  // The worker checks every file it keeps against these digests.
  const kept = [...out.keys()].sort().map((name) => ({ name, sha256: sha256(out.get(name)) }));
  const build = sha256(kept.map((file) => `${file.name} ${file.sha256}\n`).join('')).slice(0, 16);
  let worker = fs.readFileSync(path.join(here, 'sw.js'), 'utf8');
  worker = fillIn(worker, "'@BUILD@'", JSON.stringify(build), 'sw.js');
  worker = fillIn(worker, '[/*@FILES@*/]', JSON.stringify(kept), 'sw.js');
  out.set('sw.js', Buffer.from(worker));

  const fresh = `${siteDir}.new`;
  const old = `${siteDir}.old`;
  fs.rmSync(fresh, { recursive: true, force: true });
  fs.rmSync(old, { recursive: true, force: true });
  fs.mkdirSync(fresh, { recursive: true });
  for (const [name, bytes] of out) fs.writeFileSync(path.join(fresh, name), bytes);
  if (fs.existsSync(siteDir)) fs.renameSync(siteDir, old);
  fs.renameSync(fresh, siteDir);
  fs.rmSync(old, { recursive: true, force: true });
  return { build, files: kept.map((file) => file.name) };
}

module.exports = { packageSite };

if (require.main === module) {
  const [builtDir, siteDir, iconPath] = process.argv.slice(2);
  if (!iconPath) {
    console.error('usage: node package-site.js BUILT_DIR SITE_DIR ICON_PNG');
    process.exit(2);
  }
  try {
    const { build } = packageSite(builtDir, siteDir, iconPath);
    console.log(`${siteDir}: build ${build}`);
  } catch (error) {
    console.error(`package-site: ${error.message}`);
    process.exit(1);
  }
}
