/*
 * Holds the text of two files, the style and the search script, as raw string literals that the
 * site run writes out unchanged, after the pages and before the index. Whatever stands between the
 * delimiters, comments included, reaches the reader's browser. The two depend on each other by
 * class name: the script builds the results panel and its hits with the qm- classes that the
 * stylesheet dresses, and the page builders write others, so a class is renamed everywhere at
 * once. The include is needed for more than the names: its extern declarations give these
 * constants external linkage, which a const at namespace scope lacks by default.
 */
#include "report/site/SiteAssets.h"

namespace qm::site {

// Colours are named once on :root, and the dark block redefines only those names, so a new colour
// needs a value in both. Order matters where selectors weigh the same: the print block follows the
// dark one so that paper gets light colours even from a dark screen, and the narrow-screen block
// comes last to undo the nowrap and table rules above it. The 4.5rem scroll margins keep a linked
// procedure or member from landing under the sticky bar. On a narrow screen the table head is
// hidden, so the count cell brings its own "Procedures: " label. The text must not contain the
// closing delimiter.
const std::string_view kStylesheet = R"css(/* Quillmark: the style of the documentation site. */
:root {
  color-scheme: light dark;
  --bg: #ffffff;
  --fg: #1f2328;
  --muted: #59636e;
  --line: #d1d9e0;
  --panel: #f6f8fa;
  --link: #0969da;
  --mark: #fff8c5;
  font-family: system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", "DejaVu Sans", sans-serif;
  line-height: 1.5;
}
@media (prefers-color-scheme: dark) {
  :root {
    --bg: #0d1117;
    --fg: #e6edf3;
    --muted: #9198a1;
    --line: #3d444d;
    --panel: #151b23;
    --link: #4493f8;
    --mark: #3a3218;
  }
}
*, *::before, *::after { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }
body { margin: 0; background: var(--bg); color: var(--fg); overflow-wrap: anywhere; }
a { color: var(--link); }
img, video, iframe, table { max-width: 100%; }
img { height: auto; }
pre { overflow-x: auto; }
code, pre, kbd { font-family: ui-monospace, "SFMono-Regular", Menlo, Consolas, "DejaVu Sans Mono", monospace; font-size: 0.9em; }

.qm-bar {
  position: sticky; top: 0; z-index: 2;
  display: flex; flex-wrap: wrap; align-items: center; gap: 0.5rem 1rem;
  padding: 0.5rem 1rem;
  background: var(--panel); border-bottom: 1px solid var(--line);
}
.qm-home { font-weight: 600; text-decoration: none; white-space: nowrap; }
.qm-search { flex: 1 1 17rem; max-width: 32rem; margin: 0; }
.qm-search input {
  width: 100%; font: inherit; padding: 0.35rem 0.6rem;
  color: var(--fg); background: var(--bg);
  border: 1px solid var(--line); border-radius: 6px;
}
.qm-results {
  max-height: 60vh; overflow-y: auto;
  padding: 0.25rem 1rem; background: var(--bg); border-bottom: 1px solid var(--line);
}
.qm-results[hidden] { display: none; }
.qm-results ul { list-style: none; margin: 0; padding: 0; }
.qm-results a { display: block; padding: 0.4rem 0; color: inherit; text-decoration: none; }
.qm-results li + li a { border-top: 1px solid var(--line); }
.qm-results a:hover .qm-hit-name, .qm-results a:focus .qm-hit-name { text-decoration: underline; }
.qm-hit-name { color: var(--link); font-weight: 600; }
.qm-hit-where { color: var(--muted); font-size: 0.875em; margin-left: 0.5em; }
.qm-hit-text { display: block; color: var(--muted); font-size: 0.875em; }
.qm-results mark { background: var(--mark); color: inherit; }
.qm-note { margin: 0.4rem 0; color: var(--muted); }

.qm-header, .qm-footer { max-width: 60rem; margin: 0 auto; padding: 0 1rem; }
.qm-footer { margin-top: 2rem; padding-top: 0.5rem; padding-bottom: 1rem; border-top: 1px solid var(--line); color: var(--muted); }
main { max-width: 60rem; margin: 0 auto; padding: 0 1rem 1rem; }
h1 { font-size: 1.6rem; line-height: 1.25; margin: 1.25rem 0 0.25rem; }
h2 { font-size: 1.25rem; line-height: 1.3; margin: 0 0 0.5rem; }
h3 { font-size: 1rem; margin: 1rem 0 0.25rem; }
.qm-path { margin: 0 0 1rem; color: var(--muted); }
.qm-text { margin: 0.5rem 0; }
.qm-toc { margin: 1.5rem 0; }
.qm-toc ul { margin: 0; padding-left: 1.25rem; columns: 16rem; }
.qm-proc { margin-top: 1.5rem; padding-top: 1rem; border-top: 1px solid var(--line); scroll-margin-top: 4.5rem; }
.qm-proc:target > h2 { background: var(--mark); }
.qm-decl {
  margin: 0.5rem 0; padding: 0.5rem 0.75rem;
  white-space: pre-wrap; overflow-wrap: anywhere;
  background: var(--panel); border: 1px solid var(--line); border-radius: 6px;
}
table { border-collapse: collapse; width: 100%; margin: 0.5rem 0; }
th, td { text-align: left; vertical-align: top; padding: 0.35rem 0.5rem; border: 1px solid var(--line); }
th { background: var(--panel); }
.qm-fields { display: grid; grid-template-columns: max-content minmax(0, 1fr); gap: 0.25rem 1rem; margin: 0.75rem 0; }
.qm-fields dt { font-weight: 600; }
.qm-fields dd { margin: 0; }
.qm-count { text-align: right; white-space: nowrap; }
.qm-files .qm-name { white-space: nowrap; overflow-wrap: normal; }
.qm-undescribed .qm-desc { display: none; }
.qm-folder th { padding-top: 1rem; font-weight: 600; background: none; border-width: 0 0 1px; overflow-wrap: normal; }
.qm-toc h3 { margin-top: 0.75rem; }
.qm-members td { border-width: 0 0 1px; }
.qm-members .qm-scope { width: 5.5rem; color: var(--muted); font-size: 0.875em; }
.qm-members .qm-member { white-space: nowrap; }
.qm-accessors { color: var(--muted); font-size: 0.875em; }
.qm-source { margin: 0.25rem 0; color: var(--muted); font-size: 0.875em; }
.qm-members tr[id] { scroll-margin-top: 4.5rem; }
.qm-members tr:target { background: var(--mark); }
.qm-graph { margin: 0.5rem 0 1rem; overflow-x: auto; }
.qm-graph svg { max-width: 100%; height: auto; }
.qm-graph .node path, .qm-graph .node polygon { fill: var(--panel); stroke: var(--line); }
.qm-graph .qm-self path, .qm-graph .qm-self polygon { stroke: var(--fg); stroke-width: 1.5; }
.qm-graph text { fill: var(--fg); }
.qm-graph a text { fill: var(--link); }
.qm-graph .qm-more text { fill: var(--muted); }
.qm-graph .edge path { stroke: var(--muted); }
.qm-graph .edge polygon { fill: var(--muted); stroke: var(--muted); }

@media print {
  :root { color-scheme: light; --bg: #ffffff; --fg: #000000; --muted: #444444; --line: #bbbbbb; --panel: #ffffff; --link: #000000; }
  .qm-bar, .qm-results { display: none; }
  .qm-proc { break-inside: avoid-page; }
  a { text-decoration: none; }
}
@media (max-width: 40rem) {
  .qm-files .qm-name, .qm-members .qm-member { white-space: normal; overflow-wrap: anywhere; }
  .qm-members .qm-scope { width: auto; }
  .qm-fields { grid-template-columns: minmax(0, 1fr); }
  .qm-fields dd { margin-bottom: 0.5rem; }
  .qm-files thead { display: none; }
  .qm-files, .qm-files tbody, .qm-files tr, .qm-files td { display: block; width: 100%; }
  .qm-files tr { margin-bottom: 0.5rem; border: 1px solid var(--line); border-radius: 6px; }
  .qm-files td { border: 0; }
  .qm-files .qm-count { text-align: left; color: var(--muted); }
  .qm-files .qm-count::before { content: "Procedures: "; }
}
)css";

// The script's address is read while it first runs, since currentScript is null in later
// callbacks: "../../quillmark.js" gives the top "../../", and "quillmark.js" gives an empty one.
// Loading starts only from "idle", so focus and typing together fetch the data once. Parts may
// arrive in any order; a countdown waits for the last, then they are joined by number, which keeps
// equal ranks in list order. For "util.parse", a procedure Parse in lib/util.bas holds both words
// and equals the last, so it ranks 0. Of 60 hits, 50 are shown and "10 more" is told. Text goes in
// as text nodes, never as markup.
const std::string_view kScript =
    R"js(// Quillmark: the search box of every page. The search data is loaded from search.js (and the
// parts search-1.js, ... it counts) when the box is first used, as scripts (which browsers load
// from a folder opened from disk, where they refuse to fetch a file): one entry per file,
// [href, path, description, [[name, description, fragment], ...]], where a procedure whose
// fragment is its name has none; each href is relative to the site's top folder, where this
// script is, whichever folder the page is in. "/" finds the box, the arrows move through the
// hits, the best first.
(function () {
  "use strict";
  var src = document.currentScript ? document.currentScript.getAttribute("src") || "" : "";
  var siteTop = src.slice(0, src.lastIndexOf("/") + 1);  // "../" for each folder between
  var input = document.querySelector(".qm-search input");
  var bar = document.querySelector(".qm-bar");
  if (!input || !bar) {
    return;
  }
  var form = input.form;
  var panel = document.createElement("div");
  panel.className = "qm-results";
  panel.id = "qm-results";
  panel.hidden = true;
  panel.setAttribute("aria-live", "polite");
  bar.parentNode.insertBefore(panel, bar.nextSibling);
  input.setAttribute("aria-controls", panel.id);

  var limit = 50;
  var entries = null;
  var state = "idle";  // then "loading", "ready" or "failed"

  // What a query's words are looked for in: a procedure's name, its file's path (so that
  // "Module Proc" and "Module.Proc" find it) and its whole description.
  function prepare(files) {
    var list = [];
    var order = 0;
    files.forEach(function (f) {
      list.push({ href: f[0], name: f[1], where: "", text: f[2], order: order++,
                  key: f[1].toLowerCase(), hay: (f[1] + " " + f[2]).toLowerCase() });
      f[3].forEach(function (p) {
        list.push({ href: f[0] + "#" + (p.length > 2 ? p[2] : p[0]), name: p[0],
                    where: f[1], text: p[1], order: order++, key: p[0].toLowerCase(),
                    hay: (p[0] + " " + f[1] + " " + p[1]).toLowerCase() });
      });
    });
    return list;
  }

  // The rank of a hit, best first: its name is the query's last word, begins with it, holds
  // every word with its file's path, or the words are in its description.
  function rank(e, words) {
    var last = words[words.length - 1];
    var base = e.key.replace(/^.*\//, "");
    if (e.key === last || base === last || e.key === words.join(".")) {
      return 0;
    }
    if (e.key.indexOf(last) === 0 || base.indexOf(last) === 0) {
      return 1;
    }
    var named = (e.key + " " + e.where.toLowerCase());
    for (var i = 0; i < words.length; i++) {
      if (named.indexOf(words[i]) < 0) {
        return 3;
      }
    }
    return 2;
  }

  // The text with each occurrence of a word marked.
  function marked(className, text, words) {
    var e = document.createElement("span");
    e.className = className;
    var lower = text.toLowerCase();
    var at = 0;
    while (at < text.length) {
      var next = -1;
      var size = 0;
      words.forEach(function (w) {
        var k = lower.indexOf(w, at);
        if (k >= 0 && (next < 0 || k < next || (k === next && w.length > size))) {
          next = k;
          size = w.length;
        }
      });
      if (next < 0) {
        break;
      }
      e.appendChild(document.createTextNode(text.slice(at, next)));
      var m = document.createElement("mark");
      m.textContent = text.slice(next, next + size);
      e.appendChild(m);
      at = next + size;
    }
    e.appendChild(document.createTextNode(text.slice(at)));
    return e;
  }

  // The start of a long description, as a hit shows it.
  function shortened(text) {
    return text.length > 160 ? text.slice(0, 159).replace(/\s+\S*$/, "") + "\u2026" : text;
  }

  function script(src, done) {
    var s = document.createElement("script");
    s.src = src;
    s.onload = done;
    s.onerror = function () {
      state = "failed";
      update();
    };
    document.head.appendChild(s);
  }

  // search.js, then the parts it counts, all at once; the files in list order.
  function load() {
    if (state !== "idle") {
      return;
    }
    state = "loading";
    script(siteTop + "search.js", function () {
      var parts = window.quillmarkSearchParts || 0;
      var left = parts;
      function ready() {
        var files = [];
        for (var k = 1; k <= parts; k++) {
          files = files.concat(window.quillmarkSearchPart[k]);
        }
        entries = prepare(files.concat(window.quillmarkSearch || []));
        state = "ready";
        update();
      }
      if (parts === 0) {
        ready();
      }
      for (var k = 1; k <= parts; k++) {
        script(siteTop + "search-" + k + ".js", function () {
          if (--left === 0 && state === "loading") {
            ready();
          }
        });
      }
    });
  }

  function element(tag, className, text) {
    var e = document.createElement(tag);
    e.className = className;
    e.textContent = text;
    return e;
  }

  function show(nodes) {
    panel.textContent = "";
    nodes.forEach(function (n) { panel.appendChild(n); });
    panel.hidden = nodes.length === 0;
  }

  function update() {
    var query = input.value.trim().toLowerCase();
    if (!query) {
      show([]);
      return;
    }
    if (state === "idle" || state === "loading") {
      load();
      show([element("p", "qm-note", "Loading the search\u2026")]);
      return;
    }
    if (state === "failed") {
      show([element("p", "qm-note", "The search needs the file search.js of this site.")]);
      return;
    }
    var words = query.split(/[\s.]+/).filter(function (w) { return w !== ""; });
    if (words.length === 0) {
      show([]);
      return;
    }
    var hits = [];
    entries.forEach(function (e) {
      for (var i = 0; i < words.length; i++) {
        if (e.hay.indexOf(words[i]) < 0) {
          return;
        }
      }
      hits.push({ e: e, rank: rank(e, words) });
    });
    if (hits.length === 0) {
      show([element("p", "qm-note", "Nothing found.")]);
      return;
    }
    hits.sort(function (a, b) { return a.rank - b.rank || a.e.order - b.e.order; });
    var more = Math.max(0, hits.length - limit);
    var list = document.createElement("ul");
    hits.slice(0, limit).forEach(function (h) {
      var e = h.e;
      var a = document.createElement("a");
      a.href = siteTop + e.href;
      a.appendChild(marked("qm-hit-name", e.name, words));
      if (e.where) {
        a.appendChild(element("span", "qm-hit-where", e.where));
      }
      if (e.text) {
        a.appendChild(marked("qm-hit-text", shortened(e.text), words));
      }
      var item = document.createElement("li");
      item.appendChild(a);
      list.appendChild(item);
    });
    var nodes = [list];
    if (more > 0) {
      nodes.push(element("p", "qm-note", more + " more; more words narrow the search."));
    }
    show(nodes);
  }

  input.addEventListener("input", update);
  input.addEventListener("focus", load);
  // The arrows move from the box through the hits and back; "/" anywhere else finds the box.
  function hitLinks() {
    return Array.prototype.slice.call(panel.querySelectorAll("a"));
  }
  input.addEventListener("keydown", function (ev) {
    if (ev.key === "Escape") {
      input.value = "";
      update();
    } else if (ev.key === "ArrowDown" && hitLinks().length > 0) {
      ev.preventDefault();
      hitLinks()[0].focus();
    }
  });
  panel.addEventListener("keydown", function (ev) {
    var links = hitLinks();
    var at = links.indexOf(document.activeElement);
    if (at < 0 || (ev.key !== "ArrowDown" && ev.key !== "ArrowUp" && ev.key !== "Escape")) {
      return;
    }
    ev.preventDefault();
    if (ev.key === "ArrowDown") {
      links[Math.min(at + 1, links.length - 1)].focus();
    } else if (ev.key === "ArrowUp" && at > 0) {
      links[at - 1].focus();
    } else {
      input.focus();
    }
  });
  document.addEventListener("keydown", function (ev) {
    var t = ev.target;
    var typing = t && (t.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName));
    if (ev.key === "/" && !typing && !ev.ctrlKey && !ev.metaKey && !ev.altKey) {
      ev.preventDefault();
      input.focus();
      input.select();
    }
  });
  // Enter goes to the first hit; before the search is ready, the form takes the words to the
  // index, which searches them once it has loaded.
  form.addEventListener("submit", function (ev) {
    var first = panel.querySelector("a");
    if (first) {
      ev.preventDefault();
      first.click();
    } else if (state === "ready" || state === "failed") {
      ev.preventDefault();
    }
  });
  panel.addEventListener("click", function (ev) {
    if (ev.target.closest && ev.target.closest("a")) {
      panel.hidden = true;
    }
  });
  // Words brought from another page's box (Enter before its search was ready).
  var query = new URLSearchParams(window.location.search).get("q");
  if (query) {
    input.value = query;
    input.focus();
    update();
  }
})();
)js";

}  // namespace qm::site
