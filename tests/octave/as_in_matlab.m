function varargout = as_in_matlab (fn, varargin)
  % Calls FN (VARARGIN{:}) with Octave's language extensions as errors,
  % automatic broadcasting among them, which MATLAB has only from R2016b,
  % and returns its outputs. Octave's own functions use extensions too (a
  % ! in meshgrid), and say so when they are first parsed: FN runs once as
  % usual before, so that every function it reaches has been.
  [varargout{1:max (nargout, 1)}] = fn (varargin{:});
  state = warning ('query', 'Octave:language-extension');
  warning ('error', 'Octave:language-extension');
  unwind_protect
    [varargout{1:max (nargout, 1)}] = fn (varargin{:});
  unwind_protect_cleanup
    warning (state.state, 'Octave:language-extension');
  end_unwind_protect
end
