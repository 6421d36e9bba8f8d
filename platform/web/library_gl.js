// WebGL 1 under the web home's GL subset: a context with a depth buffer and one program
// (position and colour per vertex, one matrix). A lost context (a GPU reset, a driver update,
// too many contexts) is kept for restoring: while it is lost the page counts as unseen (no
// frames, no rate in the title); restored, the program and buffer are built again and the
// state the program set is set again.

mergeInto(LibraryManager.library, {
  $EMBGL: {
    lost: false, // the WebGL context is lost
    watchingContext: false,
    kept: null, // the state set on the context: {enabled: {cap: bool}, calls: {name: args}}
    gl: null,
    state: null,
    // The GL subset's program and vertex buffer in `gl`; a failure's log, or '' when built.
    build: (gl) => {
      const shader = (type, name, source) => {
        const s = gl.createShader(type);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        const failure = gl.getShaderParameter(s, gl.COMPILE_STATUS) ?
            '' :
            `the ${name} shader: ${gl.getShaderInfoLog(s) || 'no log'}`;
        return {s, failure};
      };
      const vertex =
          shader(gl.VERTEX_SHADER, 'vertex',
                 'attribute vec3 position; attribute vec4 color; uniform mat4 transform;' +
                     'varying vec4 shade; void main() { shade = color;' +
                     ' gl_Position = transform * vec4(position, 1.0); }');
      const fragment = shader(
          gl.FRAGMENT_SHADER, 'fragment',
          'precision mediump float; varying vec4 shade; void main() { gl_FragColor = shade; }');
      if (vertex.failure || fragment.failure) {
        return [vertex.failure, fragment.failure].filter((f) => f).join('; ');
      }
      const program = gl.createProgram();
      gl.attachShader(program, vertex.s);
      gl.attachShader(program, fragment.s);
      gl.bindAttribLocation(program, 0, 'position');
      gl.bindAttribLocation(program, 1, 'color');
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
        return `the program: ${gl.getProgramInfoLog(program) || 'no log'}`;
      }
      gl.useProgram(program);
      const buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
      gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 28, 0);
      gl.vertexAttribPointer(1, 4, gl.FLOAT, false, 28, 12);
      EMBGL.state = {
        transform: gl.getUniformLocation(program, 'transform'),
        size: 0,
        matrixAt: 0,
        matrix: null,
        verticesAt: 0,
        views: null
      };
      return '';
    },
  },

  emberletGlCreate__deps: ['$EMB', '$EMBGL', '$PAGE'],
  emberletGlCreate: function(depth) {
    // The browser says why it made no context in this event, during getContext.
    let detail = '';
    const creationError = (e) => {
      detail = e.statusMessage || '';
    };
    const canvas = EMB.canvas;
    canvas.addEventListener('webglcontextcreationerror', creationError);
    const gl = canvas.getContext('webgl', {
      alpha: false,
      depth: depth > 0,
      stencil: false,
      antialias: false,
      premultipliedAlpha: false,
      preserveDrawingBuffer: false
    });
    canvas.removeEventListener('webglcontextcreationerror', creationError);
    if (!gl) {
      if (window.emberletCause) window.emberletCause('This browser offers no WebGL', detail);
      return 0;
    }
    const failure = EMBGL.build(gl);
    if (failure) {
      console.error(`emberlet: WebGL could not build ${failure}`);
      if (window.emberletCause) window.emberletCause('WebGL could not build the shaders', failure);
      return 0;
    }
    EMBGL.gl = gl;
    EMBGL.kept = {enabled: {}, calls: {}};
    if (!EMBGL.watchingContext) {
      EMBGL.watchingContext = true;
      canvas.addEventListener('webglcontextlost', (e) => {
        e.preventDefault(); // without it the browser never restores the context
        EMBGL.lost = true;
        console.warn('emberlet: the WebGL context is lost; the fire waits for it');
        document.title = 'Emberlet - no picture: the WebGL context is lost';
        EMB.pushKind(PAGE.event.visibility);
      });
      canvas.addEventListener('webglcontextrestored', () => {
        if (!EMBGL.gl) return;
        const failure = EMBGL.build(EMBGL.gl);
        if (failure) {
          console.error(`emberlet: the restored WebGL context could not build ${failure}`);
          return;
        }
        const kept = EMBGL.kept;
        for (const cap in kept.enabled)
          if (kept.enabled[cap]) EMBGL.gl.enable(+cap);
        for (const call in kept.calls) EMBGL.gl[call](...kept.calls[call]);
        EMBGL.lost = false;
        console.warn('emberlet: the WebGL context is restored');
        EMB.pushKind(PAGE.event.visibility);
      });
    }
    return 1;
  },

  // True while the WebGL context is lost.
  emberletGlLost__deps: ['$EMBGL'],
  emberletGlLost: function() {
    return EMBGL.lost ? 1 : 0;
  },

  emberletGlDelete__deps: ['$EMBGL'],
  emberletGlDelete: function() {
    EMBGL.gl = null;
  },

  // Draws `count` vertices of 7 floats (x y z r g b a) as triangles under the 4x4 matrix.
  emberletGlDraw__deps: ['$EMBGL'],
  emberletGlDraw: function(vertices, count, matrix) {
    const gl = EMBGL.gl;
    const s = EMBGL.state;
    if (!gl) return;
    // The matrix and the batch each live at one address, so their views are made once: one
    // for the matrix, one per vertex count the batch has had (a few hundred at most), so
    // that a steady fire allocates nothing.
    if (s.matrixAt !== matrix) {
      s.matrixAt = matrix;
      s.matrix = HEAPF32.subarray(matrix >> 2, (matrix >> 2) + 16);
    }
    if (s.verticesAt !== vertices) {
      s.verticesAt = vertices;
      s.views = new Map();
    }
    gl.uniformMatrix4fv(s.transform, false, s.matrix);
    let data = s.views.get(count);
    if (!data) {
      data = HEAPF32.subarray(vertices >> 2, (vertices >> 2) + count * 7);
      s.views.set(count, data);
    }
    if (count > s.size) {
      s.size = count;
      gl.bufferData(gl.ARRAY_BUFFER, data, gl.STREAM_DRAW);
    } else {
      gl.bufferSubData(gl.ARRAY_BUFFER, 0, data);
    }
    gl.drawArrays(gl.TRIANGLES, 0, count);
  },

  // The fixed-function state that WebGL keeps as OpenGL does (the same enum values), kept to be
  // set again on a restored context.
  emberletGlSet__deps: ['$EMBGL', '$PAGE'],
  emberletGlSet: function(what, a, b) {
    const gl = EMBGL.gl;
    const kept = EMBGL.kept;
    const setting = PAGE.glSetting;
    if (!gl) return;
    switch (what) {
      case setting.enable:
        gl.enable(a);
        kept.enabled[a] = true;
        break;
      case setting.disable:
        gl.disable(a);
        kept.enabled[a] = false;
        break;
      case setting.blendFunc:
        gl.blendFunc(a, b);
        kept.calls.blendFunc = [a, b];
        break;
      case setting.cullFace:
        gl.cullFace(a);
        kept.calls.cullFace = [a];
        break;
      case setting.depthFunc:
        gl.depthFunc(a);
        kept.calls.depthFunc = [a];
        break;
      case setting.clear:
        gl.clear(a);
        break;
      default:
        break;
    }
  },

  emberletGlViewport__deps: ['$EMBGL'],
  emberletGlViewport: function(x, y, w, h) {
    if (!EMBGL.gl) return;
    EMBGL.gl.viewport(x, y, w, h);
    EMBGL.kept.calls.viewport = [x, y, w, h];
  },
});
